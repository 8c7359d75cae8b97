/*
 * Stores a rope's length and far end, and works out where both ends are in world space. A setter
 * drops non-finite input silently, keeping the old value, and calls settingsChanged() after
 * storing.
 */
#include "platform/physics/rope_joint.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/rigid_body.h"
#include "platform/scene/entity.h"

namespace sb {

void RopeJoint::reflect(TypeBuilder<RopeJoint>& b) {
    reflectCommon(b);
    b.field("length", &RopeJoint::length_, kMinLength, kWorldExtent)
        .field("connectedAnchor", &RopeJoint::connectedAnchor_, -kWorldExtent, kWorldExtent);
}

void RopeJoint::setLength(float metres) {
    if (!std::isfinite(metres)) return;
    // Infinity and NaN are turned away above because clamp would let NaN through; a length of 0
    // becomes kMinLength.
    length_ = std::clamp(metres, kMinLength, kWorldExtent);
    settingsChanged();
}

void RopeJoint::setConnectedAnchor(Vector3 point) {
    if (!point.isFinite()) return;
    connectedAnchor_ = point;
    settingsChanged();
}

Vector3 RopeJoint::worldAnchor() const {
    return transform().transformPoint(anchor());
}

Vector3 RopeJoint::worldConnectedAnchor() const {
    RigidBody* other = connectedBody();
    // Without a connected body the anchor already is a world point.
    return other ? other->transform().transformPoint(connectedAnchor_) : connectedAnchor_;
}

}  // namespace sb
