/*
 * Ties a joint component to its counterpart in the physics world, which awake() creates,
 * onEnable() and onDisable() switch, and onDestroy() gives back. Setters store their value and
 * call settingsChanged() to pass the change on. checkLoaded() reports joints that cannot hold
 * anything.
 */
#include "platform/physics/joint.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/entity.h"
#include "platform/scene/world.h"

namespace sb {

Joint::~Joint() = default;

// Appends at most one message per joint; c must be a Joint, as the cast is unchecked. A joint with
// no connected body is not reported when its entity has a body.
void Joint::checkLoaded(const Component& c, std::vector<std::string>& out) {
    const auto& j = static_cast<const Joint&>(c);
    const RigidBody* own = j.getComponent<RigidBody>();
    if (!own)
        out.push_back("the joint on \"" + j.entity().name() +
                      "\" is on an entity without a body; it holds nothing");
    else if (j.connectedBody_.get() == own)
        out.push_back("the joint on \"" + j.entity().name() +
                      "\" connects its entity's body to itself; it holds nothing");
}

void Joint::setConnectedBody(RigidBody* body) {
    connectedBody_ = body;
    settingsChanged();
}

void Joint::setBreakForce(float newtons) {
    if (!std::isfinite(newtons)) return;
    // Zero is accepted and negative forces become 0; larger ones stop at kMaxBreakForce.
    breakForce_ = std::clamp(newtons, 0.0f, kMaxBreakForce);
    settingsChanged();
}

void Joint::setAnchor(Vector3 localPoint) {
    if (!localPoint.isFinite()) return;
    anchor_ = localPoint;
    settingsChanged();
}

void Joint::setAxis(Vector3 localAxis) {
    if (!localAxis.isFinite()) return;
    // Stored as given, without normalising.
    axis_ = localAxis;
    settingsChanged();
}

void Joint::settingsChanged() {
    // Nothing to update before awake() or after onDestroy(); the value stays in its field.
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
    // Keeps later setters from passing on a destroyed joint.
    joint_ = nullptr;
}

}  // namespace sb
