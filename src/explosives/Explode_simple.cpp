/*
 * Sets off a blast on demand through the "Explode" operation, keeping no timer or state of its own
 * and leaving effect, push and removal to blastAndVanish.
 */
#include "explosives/Explode_simple.h"

#include "explosives/explosion_blast.h"
#include "explosives/explosives_checks.h"

namespace sb {

void Explode_simple::reflect(TypeBuilder<Explode_simple>& t) {
    using T = Explode_simple;
    t.field("bombBlastRadius", &T::bombBlastRadius)
        .field("bombExplosionForce", &T::bombExplosionForce)
        .field("ExplosionEffect", &T::ExplosionEffect)
        .field("bombExplosionForce_multiplier_dude", &T::bombExplosionForce_multiplier_dude)
        .operation("Explode", &T::Explode)
        .templateCheck([](const Component& c, std::vector<std::string>& out) {
            expectEffect(c, static_cast<const T&>(c).ExplosionEffect, "ExplosionEffect", out);
        });
}

void Explode_simple::Explode() {
    // The effect appears unrotated however the entity is turned. The position is read into the
    // blast's description before the call, while the entity is still there.
    blastAndVanish(*this, ExplosionEffect, Quaternion::identity(),
                   {transform().position(), bombBlastRadius, bombExplosionForce,
                    bombExplosionForce_multiplier_dude, nullptr});
}

}  // namespace sb
