/*
 * Gives an effect entity its lifetime once, in start(), by handing the world a delayed destroy.
 */
#include "explosives/effectExplosion.h"

#include "platform/core/random.h"
#include "platform/scene/entity.h"
#include "platform/scene/world.h"

namespace sb {

void effectExplosion::reflect(TypeBuilder<effectExplosion>& t) {
    t.field("TimeBeforeDestroy", &effectExplosion::TimeBeforeDestroy)
        .field("useRandomTime", &effectExplosion::useRandomTime)
        .field("t_random_min", &effectExplosion::t_random_min)
        .field("t_random_max", &effectExplosion::t_random_max);
}

void effectExplosion::start() {
    // The draw is made only with useRandomTime set, so a fixed life takes nothing from the random
    // sequence.
    float life = useRandomTime ? Random::range(t_random_min, t_random_max) : TimeBeforeDestroy;
    world().destroy(&entity(), life);
}

}  // namespace sb
