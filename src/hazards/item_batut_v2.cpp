/*
 * Lends its settings to the shared pongObject template, which calls back into pong once a body and
 * tilt are chosen.
 */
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
    batut::pongObject(*this, g, pointOfPong.get());
}

void item_batut_v2::pong(Entity& victim, const batut::Tilt& tilt, const obj_rates& traits) {
    // With pongPowerMax = 3 and a multiplier of 2, the kick's strength lies between 3 and 6.
    float p = Random::range(pongPowerMax * 0.5f, pongPowerMax);
    batut::kick(victim, tilt, p, traits.BT_force_multiplier, entity());
}

}  // namespace sb
