/*
 * Detaches its entity at start, keeping its place in the world.
 */
#include "ragdoll/gObj_unparenter.h"

#include "platform/scene/entity.h"

namespace sb {

void gObj_unparenter::start() {
    entity().setParent(nullptr, true);
}

}  // namespace sb
