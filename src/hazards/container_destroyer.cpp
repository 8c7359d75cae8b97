/*
 * Schedules the destruction of its entity from start, which is the one place where the delay is
 * read.
 */
#include "hazards/container_destroyer.h"

#include "platform/scene/entity.h"
#include "platform/scene/world.h"

namespace sb {

void container_destroyer::reflect(TypeBuilder<container_destroyer>& b) {
    b.field("timeBeforeDestroy", &container_destroyer::timeBeforeDestroy);
}

void container_destroyer::start() {
    world().destroy(&entity(), timeBeforeDestroy);
}

}  // namespace sb
