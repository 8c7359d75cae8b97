/*
 * Runs the whole bounce itself when a collider enters: traits, height, tilt, power, kick.
 */
#include "hazards/item_batut.h"

#include "hazards/batut_pong.h"
#include "platform/core/random.h"
#include "platform/physics/collider.h"
#include "platform/scene/entity.h"
#include "state/obj_rates.h"

namespace sb {

void item_batut::reflect(TypeBuilder<item_batut>& b) {
    b.field("pointOfPong", &item_batut::pointOfPong)
        .field("noiseX", &item_batut::noiseX)
        .field("noiseZ", &item_batut::noiseZ)
        .field("pongPowerMax", &item_batut::pongPowerMax);
}

void item_batut::onTriggerEnter(Collider& other) {
    PongObject(other.entity());
}

void item_batut::PongObject(Entity& g) {
    obj_rates* traits = findTraits(g);
    // The root is not searched here, so a part without traits of its own does not bounce.
    if (!traits || !traits->Can_be_ponged_byBatut) return;
    if (!batut::highEnough(g, pointOfPong.get(), entity())) return;
    batut::Tilt tilt = batut::drawTilt(noiseX, noiseZ);
    // A pongPowerMax of 3 gives a power between 1.5 and 3.
    float p = Random::range(pongPowerMax * 0.5f, pongPowerMax);
    batut::kick(g, tilt, p, 1.0f, entity());
}

}  // namespace sb
