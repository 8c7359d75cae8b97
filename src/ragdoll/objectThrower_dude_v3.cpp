/*
 * Reveals a figure that already waits in the scene instead of creating one, then pushes a body
 * chosen beforehand. It does no lookup of its own, so both references must be set in the scene.
 * The base picks the moment, and the thrower's entity goes afterwards.
 */
#include "ragdoll/objectThrower_dude_v3.h"

#include "platform/core/log.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/entity.h"
#include "platform/scene/world.h"

namespace sb {

void objectThrower_dude_v3::reflect(TypeBuilder<objectThrower_dude_v3>& t) {
    t.field("rb_for_velocity_impulse", &objectThrower_dude_v3::rb_for_velocity_impulse)
        .field("objectToThrow", &objectThrower_dude_v3::objectToThrow);
    reflectTarget(t);
    reflectThrow(t);
    t.operation("ThrowDude", &objectThrower_dude_v3::ThrowDude);
}

void objectThrower_dude_v3::ThrowDude() {
    if (!NOTspawned) return;
    NOTspawned = false;
    RigidBody* body = rb_for_velocity_impulse.get();
    if (!body) Log::info("Ебаный ригидбоди равен нулю.");
    // The figure is switched on before the push, so the velocity goes to a body that is already
    // taking part in the scene.
    if (Entity* figure = objectToThrow.get())
        figure->setActive(true);
    else
        Log::warning(entity().name() + ": no objectToThrow to switch on");
    // Without a body only the fling is skipped: the figure still appears.
    if (body) push(body);
    Log::info("Уничтожаю объект");
    world().destroy(&entity());
}

}  // namespace sb
