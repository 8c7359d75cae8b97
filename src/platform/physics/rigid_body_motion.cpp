// The RigidBody operations that talk to Bullet: velocities, forces, the explosion push,
// sleep, and the state a copy takes over.
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <limits>

#include "platform/physics/physics_backend.h"

namespace sb {

namespace {
// Null in, null out, so callers need one check for a component whose body is not made yet or
// already gone.
btRigidBody* btOf(PhysicsBody* b) {
    return b ? b->obj.bt.get() : nullptr;
}

bool guard(Vector3 v, const RigidBody& rb, const char* what) {
    if (v.isFinite()) return true;
    Log::warning(std::string("physics: non-finite ") + what + " on " + nameOf(rb) + " ignored");
    return false;
}
}  // namespace

// Only marks the body; nothing reaches Bullet here. Several setters in a row therefore cost one
// update, and code that needs the result at once must flush first, as centerOfMass() and
// readyBody() do.
void RigidBody::pushSettings() {
    if (!body_) return;
    if (auto* pw = physics()) pw->impl_->markBody(body_);
}

Vector3 RigidBody::velocity() const {
    btRigidBody* b = btOf(body_);
    return b ? sbv(b->getLinearVelocity()) : Vector3::zero();
}

void RigidBody::setVelocity(Vector3 v) {
    btRigidBody* b = btOf(body_);
    if (!b || !guard(v, *this, "velocity")) return;
    // Only a real motion wakes the body: setting zero on a resting body leaves it asleep. The wake
    // comes before the new velocity is written.
    if (v.sqrMagnitude() > 0.0f) wakeUp();
    b->setLinearVelocity(bt(v));
}

Vector3 RigidBody::angularVelocity() const {
    btRigidBody* b = btOf(body_);
    return b ? sbv(b->getAngularVelocity()) : Vector3::zero();
}

void RigidBody::setAngularVelocity(Vector3 w) {
    btRigidBody* b = btOf(body_);
    if (!b || !guard(w, *this, "angular velocity")) return;
    if (w.sqrMagnitude() > 0.0f) wakeUp();
    b->setAngularVelocity(bt(w));
}

Vector3 RigidBody::centerOfMass() const {
    if (!body_) return Vector3::zero();
    // A pending change may still alter the centre, so a dirty body is flushed before `com` is
    // read. This getter can therefore trigger work in the whole physics world.
    if (auto* pw = physics(); pw && body_->dirty) pw->flush();
    return body_->com;
}

void RigidBody::setCenterOfMass(Vector3 local) {
    if (!body_ || !guard(local, *this, "centre of mass")) return;
    body_->com = local;
    // The flag tells a centre chosen by the caller from one that was not; resetCenterOfMass()
    // clears just the flag and leaves the old `com` in place until the body is brought up to date.
    body_->comSet = true;
    pushSettings();
}

void RigidBody::resetCenterOfMass() {
    if (!body_) return;
    body_->comSet = false;
    pushSettings();
}

// The entity's scale is left out on purpose of the units: the centre is held in world units, so
// (0, 1, 0) lies one unit from the origin even on an entity scaled by 3.
Vector3 RigidBody::worldCenterOfMass() const {
    return transform().position() + transform().rotation() * centerOfMass();
}

namespace {
// Brings a body that was just made up to date, so forces meet its real shape and mass.
btRigidBody* readyBody(RigidBody& rb, PhysicsBody* b, PhysicsWorld* pw) {
    // Null tells the force methods to drop the call: the body is missing, dead, kinematic or
    // frozen. The flush comes before the Bullet body is handed out, because mass and inertia are
    // read from it right after.
    if (!b || b->dead) return nullptr;
    if (pw && b->dirty) pw->flush();
    if (rb.isKinematic() || b->frozen) return nullptr;
    return b->obj.bt.get();
}

// A sleeping body holds no mass: it wakes before anything is applied to it.
btRigidBody* wokenBody(RigidBody& rb, PhysicsBody* b, PhysicsWorld* pw) {
    // Readiness is settled first, so a kinematic or frozen body is not woken by a force it will
    // not take.
    btRigidBody* r = readyBody(rb, b, pw);
    if (r) rb.wakeUp();
    return r;
}
}  // namespace

void RigidBody::addForce(Vector3 force, ForceMode mode) {
    if (!guard(force, *this, "force")) return;
    btRigidBody* b = wokenBody(*this, body_, physics());
    if (!b) return;
    btVector3 f = bt(force);
    switch (mode) {
        case ForceMode::Force:
            b->applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            // Dividing by the inverse mass multiplies by the mass, which the step then cancels.
            // For a mass of 2 the inverse is 0.5: an acceleration of 3 becomes a force of 6, and 6
            // / 2 gives 3 again.
            b->applyCentralForce(f / b->getInvMass());
            break;
        case ForceMode::Impulse:
            b->applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            // Bullet's force and impulse calls apply the linear factor themselves, but
            // setLinearVelocity() does not. Without the factor here, a push would move the body
            // along a frozen axis.
            b->setLinearVelocity(b->getLinearVelocity() + f * b->getLinearFactor());
            break;
    }
}

void RigidBody::addTorque(Vector3 torque, ForceMode mode) {
    if (!guard(torque, *this, "torque")) return;
    btRigidBody* b = wokenBody(*this, body_, physics());
    if (!b) return;
    btVector3 t = bt(torque);
    switch (mode) {
        case ForceMode::Force:
            b->applyTorque(t);
            break;
        case ForceMode::Acceleration: {
            // Inertia ignored: the torque that gives this angular acceleration.
            btVector3 inv = b->getInvInertiaDiagLocal();
            // A vector times a matrix in Bullet multiplies by the transpose, which for a rotation
            // is the inverse: this turns the world torque into the body's axes, where the inertia
            // is diagonal.
            btVector3 local = t * b->getWorldTransform().getBasis();
            // Each axis is scaled by its own inertia: with an inverse of 0.25, an angular
            // acceleration of 2 needs a torque of 8. An axis with inverse 0 cannot turn and gets
            // no torque, which also avoids a division by zero.
            for (int i = 0; i < 3; ++i)
                local[i] = inv[i] > 0 ? local[i] / inv[i] : 0;
            b->applyTorque(b->getWorldTransform().getBasis() * local);
            break;
        }
        case ForceMode::Impulse:
            b->applyTorqueImpulse(t);
            break;
        case ForceMode::VelocityChange:
            b->setAngularVelocity(b->getAngularVelocity() + t * b->getAngularFactor());
            break;
    }
}

void RigidBody::addForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode) {
    if (!guard(force, *this, "force") || !guard(worldPoint, *this, "force position")) return;
    btRigidBody* b = wokenBody(*this, body_, physics());
    if (!b) return;
    btVector3 f = bt(force);
    // Bullet expects the point as an offset from the centre of mass, in world axes; the offset is
    // what turns part of the push into spin.
    btVector3 rel = bt(worldPoint) - b->getCenterOfMassPosition();
    switch (mode) {
        case ForceMode::Force:
            b->applyForce(f, rel);
            break;
        case ForceMode::Acceleration:
            b->applyForce(f / b->getInvMass(), rel);
            break;
        case ForceMode::Impulse:
            b->applyImpulse(f, rel);
            break;
        case ForceMode::VelocityChange:
            // Scaled by the mass, the impulse changes the linear velocity by `f` whatever the body
            // weighs: at mass 4, a change of 2 takes an impulse of 8. The spin still depends on
            // the inertia.
            b->applyImpulse(f / b->getInvMass(), rel);
            break;
    }
}

// Measures from a sphere of radius 0 to each convex part with Bullet's GJK and keeps the nearest
// hit. Parts whose shape is not convex are skipped; if no part gives a result, the answer is the
// body's centre of mass.
Vector3 RigidBody::closestPoint(Vector3 point) const {
    if (!body_ || !point.isFinite()) return point;
    if (auto* pw = physics(); pw && body_->dirty) pw->flush();
    const btRigidBody& body = *body_->obj.bt;
    btTransform world = body.getWorldTransform();
    float bestD = std::numeric_limits<float>::max();
    Vector3 best = sbv(world.getOrigin());
    btSphereShape dot(0.0f);
    dot.setMargin(0.0f);
    for (PhysicsCollider* c : body_->obj.parts) {
        auto* convex = dynamic_cast<btConvexShape*>(c->shape.get());
        if (!convex) continue;
        // Bullet's body origin sits at the centre of mass, so the collider's place is shifted by
        // it: a part at height 3 with the centre at height 1 lies 2 above that origin.
        btTransform childWorld = world * makeTransform(c->bodyPos - body_->com, c->bodyRot);
        btVoronoiSimplexSolver simplex;
        btGjkEpaPenetrationDepthSolver epa;
        btGjkPairDetector gjk(&dot, convex, &simplex, &epa);
        btGjkPairDetector::ClosestPointInput in;
        in.m_transformA = btTransform(btQuaternion::getIdentity(), bt(point));
        in.m_transformB = childWorld;
        btPointCollector out;
        gjk.getClosestPoints(in, out, nullptr);
        if (!out.m_hasResult) continue;
        // Zero or a negative distance means the point touches or lies inside this part, so no
        // other part can be nearer.
        if (out.m_distance <= 0.0f) return point;
        if (out.m_distance < bestD) {
            bestD = out.m_distance;
            best = sbv(out.m_pointInWorld);
        }
    }
    return best;
}

void RigidBody::addExplosionForce(float force, Vector3 center, float radius, float upwardsModifier,
                                  ForceMode mode) {
    if (!std::isfinite(force) || !std::isfinite(radius) || !std::isfinite(upwardsModifier) ||
        !center.isFinite()) {
        Log::warning("physics: non-finite explosion on " + nameOf(*this) + " ignored");
        return;
    }
    // Uses readyBody() rather than wokenBody(), so a blast that does not reach a sleeping body
    // leaves it asleep. The wake comes with addForceAtPosition() at the end.
    if (!readyBody(*this, body_, physics()) || radius <= 0.0f) return;
    Vector3 at = closestPoint(center);
    float d = Vector3::distance(at, center);
    if (d >= radius) return;
    // With force 10, radius 4 and the surface 1 away, the push is 10 * (1 - 0.25) = 7.5. The
    // return above keeps the factor over zero.
    float magnitude = force * (1.0f - d / radius);
    Vector3 from = center - Vector3::up() * upwardsModifier;
    Vector3 dir = worldCenterOfMass() - from;
    // A centre of mass practically on the blast's origin has no direction to normalize, so the
    // push goes straight up.
    dir = dir.sqrMagnitude() > 1e-12f ? dir.normalized() : Vector3::up();
    addForceAtPosition(dir * magnitude, at, mode);
}

bool RigidBody::isSleeping() const {
    btRigidBody* b = btOf(body_);
    return b && b->getActivationState() == ISLAND_SLEEPING;
}

void RigidBody::sleep() {
    btRigidBody* b = btOf(body_);
    // Kinematic bodies follow their entity and are not put to sleep from here.
    if (!b || isKinematic_) return;
    if (auto* pw = physics()) pw->impl_->putToSleep(*body_);
}

void RigidBody::wakeUp() {
    auto* pw = physics();
    if (body_ && pw) pw->impl_->wake(*body_);
}

void RigidBody::onCloned(const Component& source) {
    // The copy's backend body comes with its awake(), so the state waits until then.
    auto& src = static_cast<const RigidBody&>(source);
    if (!src.body_) {
        // A copy of a copy that never lived (a kept object of the undo history) passes on
        // the state it was given.
        if (src.cloned_) cloned_ = std::make_unique<ClonedState>(*src.cloned_);
        return;
    }
    // Copies the values now, since the source may have moved on or be gone by the time the copy
    // awakes. `comSet` travels with `com`, so the copy knows whether its centre was chosen.
    cloned_ = std::make_unique<ClonedState>();
    cloned_->velocity = src.velocity();
    cloned_->angularVelocity = src.angularVelocity();
    cloned_->centerOfMass = src.body_->com;
    cloned_->centerOfMassSet = src.body_->comSet;
}

void RigidBody::applyClonedState() {
    if (!cloned_ || !body_) return;
    body_->com = cloned_->centerOfMass;
    body_->comSet = cloned_->centerOfMassSet;
    // Written straight to Bullet rather than through setVelocity(), so taking over the state does
    // not wake the body. The reset below makes the hand-over happen once.
    body_->obj.bt->setLinearVelocity(bt(cloned_->velocity));
    body_->obj.bt->setAngularVelocity(bt(cloned_->angularVelocity));
    cloned_.reset();
}

// A component without a body reports zero velocities and not sleeping.
void RigidBody::dumpState(nlohmann::json& out) const {
    Vector3 v = velocity();
    dumpEntry(out, "velocity", v);
    Vector3 w = angularVelocity();
    dumpEntry(out, "angularVelocity", w);
    dumpEntry(out, "sleeping", isSleeping());
    dumpEntry(out, "isKinematic", isKinematic_);
}

}  // namespace sb
