/*
 * Counts Timer down by frame time and destroys the entity at zero.
 */
#include "explosives/obj_SelfDestroyer.h"

#include "platform/scene/entity.h"
#include "platform/scene/world.h"

namespace sb {

void obj_SelfDestroyer::reflect(TypeBuilder<obj_SelfDestroyer>& t) {
    t.field("Timer", &obj_SelfDestroyer::Timer);
}

void obj_SelfDestroyer::update() {
    Timer -= world().time().deltaTime();
    // The isDestroyed() test avoids asking again for an entity already going.
    if (Timer <= 0.0f && !entity().isDestroyed()) world().destroy(&entity());
}

}  // namespace sb
