#pragma once

#include "platform/physics/physics_world.h"
#include "platform/reflect/type_builder.h"
#include "platform/scene/component.h"

namespace sb {

class RigidBody;

// A shape on an entity. With a body on the entity or above it is part of that body;
// otherwise it is static geometry. A trigger reports overlaps and pushes nothing.
// Switch it off with setEnabled(false).
class Collider : public Component {
public:
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void setTrigger(bool on);
    float friction() const { return friction_; }
    float bounciness() const { return bounciness_; }
    float rollingFriction() const { return rollingFriction_; }
    void setMaterial(float friction, float bounciness, float rollingFriction);

    // The body this collider belongs to (on its entity or above), or null.
    RigidBody* attachedRigidbody() const;

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

protected:
    template <class T>
    static void reflectCommon(TypeBuilder<T>& b) {
        b.field("isTrigger", static_cast<bool T::*>(&Collider::isTrigger_))
            .field("friction", static_cast<float T::*>(&Collider::friction_))
            .field("bounciness", static_cast<float T::*>(&Collider::bounciness_))
            .field("rollingFriction", static_cast<float T::*>(&Collider::rollingFriction_));
    }
    // Rebuilds the backend shape after a dimension changed.
    void shapeChanged();
    // The shapes' setters share these: a non-finite value is logged and refused.
    static bool finiteSize(float v);
    static bool warnIfBad(bool ok, const Component& c, const char* what);

private:
    friend class PhysicsWorld;
    friend struct PhysicsWorld::Impl;

    bool isTrigger_ = false;
    float friction_ = 0.6f;
    float bounciness_ = 0.0f;
    // Without it piles of round things roll forever and never sleep.
    float rollingFriction_ = 0.2f;

    PhysicsCollider* shape_ = nullptr;
};

}  // namespace sb
