/*
 * Pushes the rigid bodies around a point and, for bombs that carry their own blast, wraps that
 * push between showing the effect and destroying the bomb. The explosion power setting is read
 * once per blast, so each body in it is scaled by the same value.
 */
#include "explosives/explosion_blast.h"

#include "explosives/explosives_checks.h"
#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/entity.h"
#include "platform/scene/world.h"
#include "state/staticSettingsHolder.h"

namespace sb {

void performBlast(World& world, const Blast& blast) {
    const float power = staticSettingsHolder::Get_ExpValue_Formatted();
    for (Collider* collider : Physics::overlapSphere(world, blast.center, blast.radius)) {
        Entity& e = collider->entity();
        auto* body = e.getComponent<RigidBody>();
        if (!body) continue;
        float strength = power * blast.strength;
        // With the defaults a ragdoll part gets 700 * 3.5 = 2450 times the power setting, other
        // bodies 700 times.
        if (e.compareTag("dude")) {
            strength *= blast.dudeMultiplier;
            if (blast.dudeLine) Log::info(blast.dudeLine);
        }
        body->addExplosionForce(strength, blast.center, blast.radius, 0.0f, ForceMode::Force);
    }
}

void blastAndVanish(Component& bomb, const Asset<Template>& effect, Quaternion effectRotation,
                    const Blast& blast) {
    instantiateEffect(bomb, effect, blast.center, effectRotation);
    performBlast(bomb.world(), blast);
    bomb.world().destroy(&bomb.entity());
}

}  // namespace sb
