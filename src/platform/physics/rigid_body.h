#pragma once

#include <memory>

#include "platform/physics/collision.h"
#include "platform/physics/physics_world.h"
#include "platform/reflect/type_builder.h"
#include "platform/scene/component.h"

namespace sb {

// Freeze flags for `constraints`, combinable.
struct RigidBodyConstraints {
    static constexpr int None = 0;
    static constexpr int FreezePositionX = 2;
    static constexpr int FreezePositionY = 4;
    static constexpr int FreezePositionZ = 8;
    static constexpr int FreezeRotationX = 16;
    static constexpr int FreezeRotationY = 32;
    static constexpr int FreezeRotationZ = 64;
    static constexpr int FreezePosition = 14;
    static constexpr int FreezeRotation = 112;
    static constexpr int FreezeAll = 126;
};

// Values of `collisionDetection`.
struct CollisionDetection {
    static constexpr int Discrete = 0;
    // Swept tests for bodies that move more than their own size in a step.
    static constexpr int Continuous = 1;
};

// A simulated body. The colliders on its entity and on descendants without a body of their
// own form its shape. Dynamic bodies write their entity's transform after each step;
// kinematic ones follow it.
class RigidBody : public Component {
public:
    static void reflect(TypeBuilder<RigidBody>& b);
    ~RigidBody() override;

    float mass() const { return mass_; }
    void setMass(float mass);
    float drag() const { return drag_; }
    void setDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float drag);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool on);
    bool isKinematic() const { return isKinematic_; }
    void setKinematic(bool on);
    int constraints() const { return constraints_; }
    void setConstraints(int flags);
    int collisionDetection() const { return collisionDetection_; }
    void setCollisionDetection(int mode);

    Vector3 velocity() const;
    void setVelocity(Vector3 v);
    // Radians per second, world axes.
    Vector3 angularVelocity() const;
    void setAngularVelocity(Vector3 w);
    // In the body's frame: the entity's rotation, world units, from the entity's origin.
    Vector3 centerOfMass() const;
    void setCenterOfMass(Vector3 local);
    void resetCenterOfMass();
    Vector3 worldCenterOfMass() const;

    void addForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void addTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode = ForceMode::Force);
    // A blast of strength `force` at `center`: nothing beyond `radius`, full strength at the
    // body's surface nearest the centre, falling off linearly in between; pushed away from
    // the centre lowered by `upwardsModifier`, applied at that nearest point.
    void addExplosionForce(float force, Vector3 center, float radius, float upwardsModifier = 0.0f,
                           ForceMode mode = ForceMode::Force);
    // The point of this body's colliders nearest `point` (the point itself when inside).
    Vector3 closestPoint(Vector3 point) const;

    bool isSleeping() const;
    void sleep();
    void wakeUp();

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void onCloned(const Component& source) override;
    void dumpState(nlohmann::json& out) const override;

private:
    friend class PhysicsWorld;
    friend struct PhysicsWorld::Impl;
    PhysicsWorld* physics() const;
    void pushSettings();

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    int constraints_ = RigidBodyConstraints::None;
    int collisionDetection_ = CollisionDetection::Continuous;

    struct ClonedState {
        Vector3 velocity, angularVelocity, centerOfMass;
        bool centerOfMassSet = false;
    };
    void applyClonedState();

    PhysicsBody* body_ = nullptr;
    std::unique_ptr<ClonedState> cloned_;
};

}  // namespace sb
