#pragma once

#include "platform/physics/joint.h"

namespace sb {

// A rope from `anchor` on this entity's body to `connectedAnchor` on the connected body (in
// that body's local space), or to the world point `connectedAnchor` when no body was ever
// connected. It pulls only when stretched to `length`; shorter, it hangs slack and the two
// move freely.
class RopeJoint : public Joint {
public:
    static constexpr float kMinLength = 0.01f;

    static void reflect(TypeBuilder<RopeJoint>& b);

    float length() const { return length_; }
    void setLength(float metres);
    Vector3 connectedAnchor() const { return connectedAnchor_; }
    void setConnectedAnchor(Vector3 point);

    // The two ends as they are now, in world space.
    Vector3 worldAnchor() const;
    Vector3 worldConnectedAnchor() const;

private:
    friend struct PhysicsWorld::Impl;
    float length_ = 1.0f;
    Vector3 connectedAnchor_;
};

}  // namespace sb
