/*
 * Exposes the traits to reflection, records the carrier's starting scale once, and finds traits on
 * entities. The scale comes from the carrier's own transform in awake or from the original in
 * onCloned, and one flag tells awake whether it is already known.
 */
#include "state/obj_rates.h"

#include "platform/scene/entity.h"

namespace sb {

void obj_rates::reflect(TypeBuilder<obj_rates>& b) {
    b.field("Can_be_dragged_byBlackHole", &obj_rates::Can_be_dragged_byBlackHole)
        .field("BH_force_multiplier", &obj_rates::BH_force_multiplier)
        .field("Can_be_ponged_byBatut", &obj_rates::Can_be_ponged_byBatut)
        .field("BT_force_multiplier", &obj_rates::BT_force_multiplier)
        .field("BT_pointToPush", &obj_rates::BT_pointToPush)
        .field("Can_be_toxic_devoured", &obj_rates::Can_be_toxic_devoured)
        .field("Can_be_duplicated", &obj_rates::Can_be_duplicated)
        .field("obj_to_duplicate", &obj_rates::obj_to_duplicate)
        .field("Can_be_sizeChanged", &obj_rates::Can_be_sizeChanged)
        .field("changeSize_scaleMultiplier", &obj_rates::changeSize_scaleMultiplier)
        .field("changeSize_posChange_up", &obj_rates::changeSize_posChange_up);
}

void obj_rates::awake() {
    // Keeps an inherited scale when awake runs after onCloned: the copy of an object grown from 1
    // to 2 keeps 1 instead of measuring 2.
    if (originalScaleKnown_) return;
    originalScale_ = transform().localScale();
    originalScaleKnown_ = true;
}

void obj_rates::onCloned(const Component& source) {
    // A copy of a live object inherits the original's band, so copying a grown object
    // does not open a new band around the grown size.
    const auto& src = static_cast<const obj_rates&>(source);
    originalScale_ = src.originalScale_;
    // The flag is copied too, so if the source has not recorded its scale yet, a later awake still
    // measures the copy's own.
    originalScaleKnown_ = src.originalScaleKnown_;
}

obj_rates* findTraits(const Entity& e) {
    return e.getComponent<obj_rates>();
}

obj_rates* findTraitsWithRootFallback(Entity& e) {
    // Traits on the entity itself win over the root's; ancestors in between are not searched.
    if (obj_rates* own = e.getComponent<obj_rates>()) return own;
    return e.root().getComponent<obj_rates>();
}

}  // namespace sb
