#pragma once

#include "platform/core/math.h"
#include "platform/reflect/type_builder.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace sb {

class Entity;

// Traits of a spawnable object: which special objects and tools may treat it, and how.
// Data only; an object without traits is left alone by every reader.
class obj_rates : public Component {
public:
    bool Can_be_dragged_byBlackHole = true;
    float BH_force_multiplier = 1.0f;
    bool Can_be_ponged_byBatut = true;
    float BT_force_multiplier = 1.0f;
    Ref<Entity> BT_pointToPush;
    bool Can_be_toxic_devoured = true;
    bool Can_be_duplicated = true;
    Ref<Entity> obj_to_duplicate;
    bool Can_be_sizeChanged = true;
    float changeSize_scaleMultiplier = 1.0f;
    float changeSize_posChange_up = 1.0f;

    static void reflect(TypeBuilder<obj_rates>& b);

    // The local scale the carrier came into the world with (from its template or scene, or
    // the original's for a copy): the resize tools keep the scale within a band around it.
    Vector3 originalScale() const { return originalScale_; }

    void awake() override;
    void onCloned(const Component& source) override;

private:
    Vector3 originalScale_ = Vector3::one();
    bool originalScaleKnown_ = false;
};

// Traits on the met entity only.
obj_rates* findTraits(const Entity& e);
// Traits on the met entity, else on the topmost ancestor of its hierarchy; null if neither.
obj_rates* findTraitsWithRootFallback(Entity& e);

}  // namespace sb
