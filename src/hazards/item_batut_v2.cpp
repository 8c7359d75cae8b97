#include "hazards/item_batut_v2.h"

#include "platform/core/random.h"
#include "platform/scene/entity.h"
#include "state/obj_rates.h"

namespace sb {

void item_batut_v2::reflect(TypeBuilder<item_batut_v2>& b) {
    b.field("pointOfPong", &item_batut_v2::pointOfPong)
        .field("noiseX", &item_batut_v2::noiseX)
        .field("noiseZ", &item_batut_v2::noiseZ)
        .field("pongPowerMax", &item_batut_v2::pongPowerMax);
}

void item_batut_v2::PongObject(Entity& g) {
    obj_rates* traits = batut::traitsToBounce(g, entity());
    if (!traits) return;
    batut::Tilt tilt;
    Entity* victim =
        batut::prepareBounce(g, *traits, pointOfPong.get(), entity(), noiseX, noiseZ, tilt);
    if (victim) pong(*victim, tilt, *traits);
}

void item_batut_v2::pong(Entity& victim, const batut::Tilt& tilt, const obj_rates& traits) {
    float p = Random::range(pongPowerMax * 0.5f, pongPowerMax);
    batut::kick(victim, tilt, p, traits.BT_force_multiplier, entity());
}

}  // namespace sb
