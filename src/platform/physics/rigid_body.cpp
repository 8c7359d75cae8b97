/*
 * Keeps the settings of a simulated body and ties it to the component's life. The setters store
 * their value in the component and call pushSettings(), which marks the backend body so that a
 * later flush takes the value over; before a body exists, the value simply waits in its field.
 * awake() makes the backend body, onEnable() and onDisable() switch it live and back, and
 * onDestroy() gives it up.
 */
#include "platform/physics/rigid_body.h"

#include <cmath>

#include "platform/core/log.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/entity.h"
#include "platform/scene/world.h"

namespace sb {

void RigidBody::reflect(TypeBuilder<RigidBody>& b) {
    b.field("mass", &RigidBody::mass_, 0.0f, kMaxMass)
        .field("drag", &RigidBody::drag_)
        .field("angularDrag", &RigidBody::angularDrag_)
        .field("useGravity", &RigidBody::useGravity_)
        .field("isKinematic", &RigidBody::isKinematic_)
        .field("constraints", &RigidBody::constraints_)
        .field("collisionDetection", &RigidBody::collisionDetection_)
        .operation("wakeUp", &RigidBody::wakeUp)
        .operation("sleep", &RigidBody::sleep)
        .operation("setKinematic", &RigidBody::setKinematic)
        .operation("setUseGravity", &RigidBody::setUseGravity);
}

RigidBody::~RigidBody() = default;

PhysicsWorld* RigidBody::physics() const {
    return PhysicsWorld::of(world());
}

namespace {
// The limit itself passes: with `lowest` 0, a mass of 0 is taken, while -1, NaN and infinity are
// logged and refused, and the setter leaves the old value alone.
bool usable(float v, float lowest, const RigidBody& rb, const char* what) {
    if (std::isfinite(v) && v >= lowest) return true;
    Log::warning(std::string("physics: ") + what + " of \"" + rb.entity().name() +
                 "\" must be a finite value >= " + std::to_string(lowest) + "; ignored");
    return false;
}
}  // namespace

void RigidBody::setMass(float mass) {
    if (!usable(mass, 0.0f, *this, "mass")) return;
    mass_ = mass;
    pushSettings();
}

void RigidBody::setDrag(float drag) {
    if (!usable(drag, 0.0f, *this, "drag")) return;
    drag_ = drag;
    pushSettings();
}

void RigidBody::setAngularDrag(float drag) {
    if (!usable(drag, 0.0f, *this, "angular drag")) return;
    angularDrag_ = drag;
    pushSettings();
}

void RigidBody::setUseGravity(bool on) {
    // Setting the same value again must not mark the body for a needless update.
    if (useGravity_ == on) return;
    useGravity_ = on;
    pushSettings();
}

void RigidBody::setKinematic(bool on) {
    if (isKinematic_ == on) return;
    isKinematic_ = on;
    // Bullet only takes the switch with the body out of the world: the next flush re-adds it.
    pushSettings();
}

void RigidBody::setConstraints(int flags) {
    constraints_ = flags;
    pushSettings();
}

void RigidBody::setCollisionDetection(int mode) {
    collisionDetection_ = mode;
    pushSettings();
}

// The body has to exist first: applyClonedState() writes into body_ and does nothing without it.
void RigidBody::awake() {
    if (auto* pw = physics()) body_ = pw->createBody(*this);
    applyClonedState();
}

void RigidBody::onEnable() {
    if (auto* pw = physics()) pw->setBodyLive(body_, true);
}

void RigidBody::onDisable() {
    if (auto* pw = physics()) pw->setBodyLive(body_, false);
}

void RigidBody::onDestroy() {
    if (auto* pw = physics()) pw->destroyBody(body_);
    // With the pointer cleared, later calls on this component find no body and return early
    // instead of reaching a destroyed one.
    body_ = nullptr;
}

}  // namespace sb
