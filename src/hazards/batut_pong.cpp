/*
 * Holds the steps of a trampoline bounce as free functions, so that each trampoline can combine
 * them with its own power range. The later generations first look up traits, then let
 * prepareBounce test the height, draw the tilt and choose the body, and finish with kick. The
 * first generation calls highEnough, drawTilt and kick directly.
 */
#include "hazards/batut_pong.h"

#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/entity.h"
#include "state/obj_rates.h"

namespace sb::batut {

Tilt drawTilt(float noiseX, float noiseZ) {
    float nx = Random::range(-noiseX, noiseX);
    float nz = Random::range(-noiseZ, noiseZ);
    // Only nx and nz are random. With y at 0 the spin axis stays horizontal, while the push always
    // has an upward part of 1.
    return {{nx, 1.0f, nz}, {nx, 0.0f, nz}};
}

bool highEnough(const Entity& g, const Entity* pointOfPong, const Entity& trampoline) {
    if (!pointOfPong) {
        Log::warning("trampoline " + trampoline.name() + ": no pointOfPong is set; no bounce");
        return false;
    }
    return g.transform().position().y >= pointOfPong->transform().position().y;
}

void kick(Entity& victim, const Tilt& tilt, float p, float factor, const Entity& trampoline) {
    RigidBody* body = victim.getComponent<RigidBody>();
    if (!body) {
        Log::warning("trampoline " + trampoline.name() + ": " + victim.name() +
                     " has no RigidBody to bounce");
        return;
    }
    // With p = 3, factor = 1 and nx = 0.5, nz = 0, the impulse is (1.5, 3, 0) and the torque
    // (0.15, 0, 0).
    body->addForce(tilt.pDir * p * factor, ForceMode::Impulse);
    body->addTorque(tilt.tDir * p * factor * 0.1f, ForceMode::Impulse);
}

obj_rates* traitsToBounce(Entity& g, Entity& trampoline) {
    if (obj_rates* own = findTraits(g)) {
        Log::info("Найден rts на соприкоснувшемся объекте");
        // Traits on the entity itself settle the matter: if they forbid bouncing, the root is not
        // asked.
        return own->Can_be_ponged_byBatut ? own : nullptr;
    }
    Log::info("НЕ найден rts на соприкоснувшемся объекте. Ищу в root");
    if (obj_rates* onRoot = findTraits(g.root())) return onRoot;
    Log::info("НЕ найден rts на root объекте. Выхожу нахер и иду в бар напиваться");
    Log::info("А зовут root объект " + trampoline.root().name());
    return nullptr;
}

Entity* prepareBounce(Entity& g, const obj_rates& traits, const Entity* pointOfPong,
                      const Entity& trampoline, float noiseX, float noiseZ, Tilt& tilt) {
    // Ragdoll parts hang low in their pose; they bounce wherever they touch.
    if (!g.compareTag("dude") && !highEnough(g, pointOfPong, trampoline)) return nullptr;
    Log::info("Толкаю объект");
    tilt = drawTilt(noiseX, noiseZ);
    Entity* redirect = traits.BT_pointToPush.get();
    return redirect ? redirect : &g;
}

}  // namespace sb::batut
