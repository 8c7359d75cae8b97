#include "platform/physics/joint.h"

#include <cmath>

#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/entity.h"
#include "platform/scene/world.h"

namespace sb {

Joint::~Joint() = default;

void Joint::setConnectedBody(RigidBody* body) {
    connectedBody_ = body;
    settingsChanged();
}

void Joint::setAnchor(Vector3 localPoint) {
    if (!localPoint.isFinite()) return;
    anchor_ = localPoint;
    settingsChanged();
}

void Joint::setAxis(Vector3 localAxis) {
    if (!localAxis.isFinite()) return;
    axis_ = localAxis;
    settingsChanged();
}

void Joint::settingsChanged() {
    if (!joint_) return;
    if (auto* pw = PhysicsWorld::of(world())) pw->jointChanged(joint_);
}

void Joint::awake() {
    if (auto* pw = PhysicsWorld::of(world())) joint_ = pw->createJoint(*this);
}

void Joint::onEnable() {
    if (auto* pw = PhysicsWorld::of(world())) pw->setJointLive(joint_, true);
}

void Joint::onDisable() {
    if (auto* pw = PhysicsWorld::of(world())) pw->setJointLive(joint_, false);
}

void Joint::onDestroy() {
    if (auto* pw = PhysicsWorld::of(world())) pw->destroyJoint(joint_);
    joint_ = nullptr;
}

void HingeJoint::reflect(TypeBuilder<HingeJoint>& b) {
    reflectCommon(b);
    b.field("useLimits", &HingeJoint::useLimits_)
        .field("min", &HingeJoint::min_)
        .field("max", &HingeJoint::max_);
}

void HingeJoint::setLimits(bool on, float minDeg, float maxDeg) {
    if (!std::isfinite(minDeg) || !std::isfinite(maxDeg)) return;
    useLimits_ = on;
    min_ = std::min(minDeg, maxDeg);
    max_ = std::max(minDeg, maxDeg);
    settingsChanged();
}

void ConeTwistJoint::reflect(TypeBuilder<ConeTwistJoint>& b) {
    reflectCommon(b);
    b.field("swingSpan1", &ConeTwistJoint::swing1_)
        .field("swingSpan2", &ConeTwistJoint::swing2_)
        .field("twistSpan", &ConeTwistJoint::twist_);
}

void ConeTwistJoint::setLimits(float swing1Deg, float swing2Deg, float twistDeg) {
    if (!std::isfinite(swing1Deg) || !std::isfinite(swing2Deg) || !std::isfinite(twistDeg)) return;
    swing1_ = std::fabs(swing1Deg);
    swing2_ = std::fabs(swing2Deg);
    twist_ = std::fabs(twistDeg);
    settingsChanged();
}

void FixedJoint::reflect(TypeBuilder<FixedJoint>& b) {
    reflectCommon(b);
}

}  // namespace sb
