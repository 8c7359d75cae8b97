#pragma once

#include "platform/data/asset.h"
#include "platform/reflect/type_builder.h"
#include "platform/scene/template.h"

namespace sb {

// A contact mine: anything entering its trigger volume sets it off. It keeps no fired flag,
// so two things entering in the same step make two blasts before the mine is gone.
class item_landmine : public Component {
public:
    float bombBlastRadius = 5.0f;
    float bombExplosionForce = 350.0f;
    float bombExplosionForce_multiplier_dude = 6.0f;
    Asset<Template> ExplosionEffect;

    static void reflect(TypeBuilder<item_landmine>& t);
    void onTriggerEnter(Collider& other) override;
    void Explode();
};

}  // namespace sb
