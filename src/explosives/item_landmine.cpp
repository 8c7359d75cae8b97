/*
 * Sets off a blast from a trigger contact: onTriggerEnter() goes straight to Explode(), which
 * passes the mine's settings to blastAndVanish(). Explode() is also an operation, so the mine can
 * be fired without a contact.
 */
#include "explosives/item_landmine.h"

#include "explosives/explosion_blast.h"
#include "explosives/explosives_checks.h"
#include "platform/core/log.h"
#include "platform/physics/collider.h"

namespace sb {

void item_landmine::reflect(TypeBuilder<item_landmine>& t) {
    using T = item_landmine;
    t.field("bombBlastRadius", &T::bombBlastRadius)
        .field("bombExplosionForce", &T::bombExplosionForce)
        .field("bombExplosionForce_multiplier_dude", &T::bombExplosionForce_multiplier_dude)
        .field("ExplosionEffect", &T::ExplosionEffect)
        .operation("Explode", &T::Explode)
        .templateCheck([](const Component& c, std::vector<std::string>& out) {
            expectEffect(c, static_cast<const T&>(c).ExplosionEffect, "ExplosionEffect", out);
            // The trigger may sit on the entity or on a child, and one is enough; the sentence is
            // added once, after all the colliders found have been looked at.
            bool hasTrigger = false;
            for (auto* col : c.entity().getComponentsInChildren<Collider>(true))
                hasTrigger = hasTrigger || col->isTrigger();
            if (!hasTrigger) out.push_back(checkedName(c) + " expects a trigger collider");
        });
}

void item_landmine::onTriggerEnter(Collider&) {
    Log::info("вызов OnTriggerEnter у мины");
    Explode();
}

void item_landmine::Explode() {
    Log::info("Boom!");
    // With the defaults a ragdoll part gets 350 * 6 = 2100 times the power setting.
    blastAndVanish(*this, ExplosionEffect, transform().rotation(),
                   {transform().position(), bombBlastRadius, bombExplosionForce,
                    bombExplosionForce_multiplier_dude, "Найден чувак по тэгу"});
}

}  // namespace sb
