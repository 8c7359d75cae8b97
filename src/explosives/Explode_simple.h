#pragma once

#include "platform/data/asset.h"
#include "platform/reflect/type_builder.h"
#include "platform/scene/template.h"

namespace sb {

// A blast that goes off when something calls it (a rocket's OnExplosion list, a button):
// effect, push, and its entity is gone.
class Explode_simple : public Component {
public:
    float bombBlastRadius = 5.0f;
    float bombExplosionForce = 700.0f;
    Asset<Template> ExplosionEffect;
    float bombExplosionForce_multiplier_dude = 3.5f;

    static void reflect(TypeBuilder<Explode_simple>& t);
    void Explode();
};

}  // namespace sb
