/*
 * Combines its own trigger with the shared pongObject template, which calls back into pong for the
 * kick.
 */
#include "hazards/map_tram01_ent_batut.h"

#include "platform/core/random.h"
#include "platform/physics/collider.h"
#include "platform/scene/entity.h"
#include "state/obj_rates.h"

namespace sb {

void map_tram01_ent_batut::reflect(TypeBuilder<map_tram01_ent_batut>& b) {
    b.field("noiseX", &map_tram01_ent_batut::noiseX)
        .field("noiseZ", &map_tram01_ent_batut::noiseZ)
        .field("pongPowerMax", &map_tram01_ent_batut::pongPowerMax)
        .field("pongPowerMin", &map_tram01_ent_batut::pongPowerMin);
}

void map_tram01_ent_batut::start() {
    // Until this is set, the height test finds no reference point and refuses the bounce with a
    // warning.
    pointOfPong = &entity();
}

void map_tram01_ent_batut::onTriggerEnter(Collider& other) {
    PongObject(other.entity());
}

void map_tram01_ent_batut::PongObject(Entity& g) {
    batut::pongObject(*this, g, pointOfPong.get());
}

void map_tram01_ent_batut::pong(Entity& victim, const batut::Tilt& tilt, const obj_rates& traits) {
    // The lower bound is a separate setting, so raising pongPowerMax does not raise the weakest
    // kick.
    float p = Random::range(pongPowerMin, pongPowerMax);
    batut::kick(victim, tilt, p, traits.BT_force_multiplier, entity());
}

}  // namespace sb
