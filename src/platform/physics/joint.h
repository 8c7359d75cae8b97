#pragma once

#include "platform/physics/physics_world.h"
#include "platform/reflect/type_builder.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace sb {

class RigidBody;

// The strongest pull a joint may be set to bear before it snaps, in newtons.
constexpr float kMaxBreakForce = 1.0e8f;

// Links the body on its entity to `connectedBody` (or to the world when none was ever set).
// Linked bodies do not collide with each other. The joint takes the placement the two
// bodies have when it first comes to life as its rest pose.
class Joint : public Component {
public:
    ~Joint() override;

    // Above this force (newtons) the joint snaps and holds nothing from then on; 0 never
    // breaks. A snapped joint stays on its entity until the game takes it away.
    float breakForce() const { return breakForce_; }
    void setBreakForce(float newtons);
    bool isBroken() const { return broken_; }

    RigidBody* connectedBody() const { return connectedBody_.get(); }
    // It was tied to a body that is gone since: it holds nothing.
    bool lostConnection() const { return connectedBody_.wasSet() && !connectedBody_; }
    void setConnectedBody(RigidBody* body);
    Vector3 anchor() const { return anchor_; }
    Vector3 axis() const { return axis_; }
    // Both take effect as the new rest pose, from the bodies' placement at that moment.
    void setAnchor(Vector3 localPoint);
    void setAxis(Vector3 localAxis);

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

protected:
    template <class T>
    static void reflectCommon(TypeBuilder<T>& b) {
        b.field("connectedBody", static_cast<Ref<RigidBody> T::*>(&Joint::connectedBody_))
            .field("anchor", static_cast<Vector3 T::*>(&Joint::anchor_), -kWorldExtent,
                   kWorldExtent)
            .field("axis", static_cast<Vector3 T::*>(&Joint::axis_))
            .field("breakForce", static_cast<float T::*>(&Joint::breakForce_), 0.0f, kMaxBreakForce)
            .loadCheck(&Joint::checkLoaded);
    }
    // A joint that can hold nothing loads, but its file most likely meant another entity.
    static void checkLoaded(const Component& c, std::vector<std::string>& out);
    void settingsChanged();

private:
    friend class PhysicsWorld;
    friend struct PhysicsWorld::Impl;

    Ref<RigidBody> connectedBody_;
    Vector3 anchor_;                   // in the entity's local space
    Vector3 axis_ = Vector3::right();  // hinge axis, or the twist axis of a cone-twist
    float breakForce_ = 0.0f;
    bool broken_ = false;

    PhysicsJoint* joint_ = nullptr;
};

}  // namespace sb
