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
    static constexpr float kMaxFriction = 10.0f;
    // Longer than any prop's radius: past it nothing could roll at all.
    static constexpr float kMaxRollingFriction = 1.0f;
    template <class T>
    static void reflectCommon(TypeBuilder<T>& b) {
        // A negative friction or a bounce above 1 would feed energy into every contact.
        b.field("isTrigger", static_cast<bool T::*>(&Collider::isTrigger_))
            .field("friction", static_cast<float T::*>(&Collider::friction_), 0.0f, kMaxFriction)
            .field("bounciness", static_cast<float T::*>(&Collider::bounciness_), 0.0f, 1.0f)
            .field("rollingFriction", static_cast<float T::*>(&Collider::rollingFriction_), 0.0f,
                   kMaxRollingFriction);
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
    // Without it piles of round things roll forever and never sleep. It is the lever arm
    // of the ground's push against rolling, in metres: a barrel on grass about a tenth of
    // its radius, a ball a little less.
    float rollingFriction_ = 0.2f;

    PhysicsCollider* shape_ = nullptr;
};

}  // namespace sb
