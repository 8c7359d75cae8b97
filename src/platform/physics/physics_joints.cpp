// Joints: Bullet constraints built from the joint components.
#include "platform/physics/physics_backend.h"

#include <BulletDynamics/ConstraintSolver/btFixedConstraint.h>

#include "platform/core/math.h"
#include "platform/physics/cone_twist_joint.h"
#include "platform/physics/hinge_joint.h"
#include "platform/physics/rope_joint.h"

namespace sb {

namespace {

constexpr btScalar kWeldErp = 0.8f;
// Extra solver passes for a weld's own rows, after the contacts' passes are done.
constexpr int kWeldIterations = 40;

// A rope as one row: the distance between the two pivots may not exceed the length, and the
// rope only ever pulls. Slack, it adds nothing to the solver at all, which is why 50 of them
// cost next to nothing beside a chain of segment bodies.
class RopeConstraint : public btTypedConstraint {
public:
    RopeConstraint(btRigidBody& a, btRigidBody& b, const btVector3& pivotA, const btVector3& pivotB,
                   btScalar length)
        : btTypedConstraint(MAX_CONSTRAINT_TYPE, a, b),
          pivotA_(pivotA),
          pivotB_(pivotB),
          length_(length) {}

    void getInfo1(btConstraintInfo1* info) override {
        btVector3 d = worldB() - worldA();
        info->m_numConstraintRows = d.length2() >= length_ * length_ ? 1 : 0;
        info->nub = 6 - info->m_numConstraintRows;
    }

    void getInfo2(btConstraintInfo2* info) override {
        btVector3 pa = worldA(), pb = worldB();
        btVector3 d = pb - pa;
        btScalar dist = d.length();
        btVector3 n = dist > SIMD_EPSILON ? d / dist : btVector3(0, 1, 0);
        btVector3 ra = pa - m_rbA.getCenterOfMassPosition();
        btVector3 rb = pb - m_rbB.getCenterOfMassPosition();
        btVector3 angA = ra.cross(n), angB = rb.cross(n);
        for (int i = 0; i < 3; ++i) {
            info->m_J1linearAxis[i] = n[i];
            info->m_J1angularAxis[i] = angA[i];
            info->m_J2linearAxis[i] = -n[i];
            info->m_J2angularAxis[i] = -angB[i];
        }
        info->m_constraintError[0] = info->fps * info->erp * (dist - length_);
        info->m_lowerLimit[0] = 0;
        info->m_upperLimit[0] = SIMD_INFINITY;
    }

    void setParam(int, btScalar, int) override {}
    btScalar getParam(int, int) const override { return 0; }

private:
    btVector3 worldA() const { return m_rbA.getCenterOfMassTransform() * pivotA_; }
    btVector3 worldB() const { return m_rbB.getCenterOfMassTransform() * pivotB_; }

    btVector3 pivotA_, pivotB_;  // in each body's centre-of-mass frame
    btScalar length_;
};

// A point given in an entity's local (scaled) space, in that entity's unscaled frame.
btVector3 unscaledPoint(const Transform& t, Vector3 local) {
    return bt(Quaternion::inverse(t.rotation()) * (t.transformPoint(local) - t.position()));
}

}  // namespace

void PhysicsWorld::Impl::noteSnappedJoints() {
    for (auto& j : joints) {
        if (!j->inWorld || !j->c || j->c->isEnabled()) continue;
        // Bullet turns a constraint off once its impulse passes the threshold.
        j->comp->broken_ = true;
        markJoint(j.get());
    }
}

void PhysicsWorld::Impl::processJoint(PhysicsJoint& j) {
    j.dirty = false;
    bool held = j.inWorld;
    if (j.inWorld) {
        world.removeConstraint(j.c.get());
        j.inWorld = false;
    }
    j.c.reset();
    // A joint going for good lets go of bodies that may sleep where only it held them.
    bool letGo = held && (!j.live || j.dead || j.comp->broken_);
    for (PhysicsBody* body : {j.a, j.b})
        if (body) {
            std::erase(body->joints, &j);
            // A body on its way out has no Bullet body left to damp or wake.
            if (!body->obj.bt || body->dead) continue;
            applyDamping(*body);
            if (letGo && body->obj.inWorld) wake(*body);
        }
    j.a = j.b = nullptr;
    if (!j.live || j.dead || j.comp->broken_) return;
    Joint& jc = *j.comp;
    RigidBody* own = jc.getComponent<RigidBody>();
    PhysicsBody* a = own ? own->body_ : nullptr;
    RigidBody* other = jc.connectedBody_.get();
    PhysicsBody* b = other ? other->body_ : nullptr;
    // A joint without a body of its own, or tied to that same body, holds nothing (the
    // loader warns of it). A connected body that is gone leaves the joint broken, not
    // pinned to the world.
    if (!a || (jc.connectedBody_.wasSet() && !b) || a == b) return;
    // A figure's limbs tremble on their hinges and cone-twists and are damped for it; a
    // crate on a rope or a weld is a prop and swings and slides as one.
    bool limbJoint = dynamic_cast<HingeJoint*>(&jc) || dynamic_cast<ConeTwistJoint*>(&jc);
    j.rope = dynamic_cast<RopeJoint*>(&jc) != nullptr;
    a->joints.push_back(&j);
    if (limbJoint) holdAsLimb(*a);
    j.a = a;
    if (b) {
        b->joints.push_back(&j);
        if (limbJoint) holdAsLimb(*b);
        j.b = b;
        applyDamping(*b);
    }
    applyDamping(*a);
    bool aIn = a->obj.inWorld || a->obj.queued;
    bool bIn = !b || b->obj.inWorld || b->obj.queued;
    if (!aIn || !bIn) return;
    const Transform& ta = a->comp->transform();
    btTransform entA = makeTransform(ta.position(), ta.rotation());
    if (!j.framesKnown) {
        Vector3 axis = jc.axis_.sqrMagnitude() > 1e-12f ? jc.axis_.normalized() : Vector3::right();
        // Hinges turn about the frame's Z axis, cone-twists twist about its X axis.
        bool hinge = dynamic_cast<HingeJoint*>(&jc) != nullptr;
        Quaternion r =
            Quaternion::fromToRotation(hinge ? Vector3::forward() : Vector3::right(), axis);
        Vector3 anchorBody =
            Quaternion::inverse(ta.rotation()) * (ta.transformPoint(jc.anchor_) - ta.position());
        j.frameA = makeTransform(anchorBody, r);
        btTransform entB = btTransform::getIdentity();
        if (b) {
            const Transform& tb = b->comp->transform();
            entB = makeTransform(tb.position(), tb.rotation());
        }
        j.frameB = entB.inverse() * entA * j.frameA;
        j.framesKnown = true;
    }
    btTransform comA(btQuaternion::getIdentity(), bt(a->com));
    btTransform fa = comA.inverse() * j.frameA;
    btTransform fb = j.frameB;
    if (b) fb = btTransform(btQuaternion::getIdentity(), bt(b->com)).inverse() * j.frameB;
    btRigidBody& ra = *a->obj.bt;
    btRigidBody& rb = b ? *b->obj.bt : btTypedConstraint::getFixedBody();
    if (auto* rope = dynamic_cast<RopeJoint*>(&jc)) {
        btVector3 pa = unscaledPoint(ta, rope->anchor_) - bt(a->com);
        btVector3 pb = bt(rope->connectedAnchor_);
        if (b) pb = unscaledPoint(b->comp->transform(), rope->connectedAnchor_) - bt(b->com);
        j.c = std::make_unique<RopeConstraint>(ra, rb, pa, pb, rope->length_);
    } else if (auto* h = dynamic_cast<HingeJoint*>(&jc)) {
        auto c = std::make_unique<btHingeConstraint>(ra, rb, fa, fb);
        if (h->useLimits_) c->setLimit(h->min_ * kDeg2Rad, h->max_ * kDeg2Rad);
        j.c = std::move(c);
    } else if (auto* k = dynamic_cast<ConeTwistJoint*>(&jc)) {
        auto c = std::make_unique<btConeTwistConstraint>(ra, rb, fa, fb);
        c->setLimit(k->swing1_ * kDeg2Rad, k->swing2_ * kDeg2Rad, k->twist_ * kDeg2Rad);
        j.c = std::move(c);
    } else {
        auto c = std::make_unique<btFixedConstraint>(ra, rb, fa, fb);
        // Bullet's default takes back a fifth of the error a step: pushed or dragged over
        // the ground, welded bodies would creep centimetres apart and friction keep them so.
        for (int axis = 0; axis < 6; ++axis)
            c->setParam(BT_CONSTRAINT_STOP_ERP, kWeldErp, axis);
        c->setOverrideNumSolverIterations(kWeldIterations);
        j.c = std::move(c);
    }
    // The solver bears at most this impulse a step on each row, and switches the
    // constraint off once its rows together reach it.
    if (jc.breakForce_ > 0.0f) j.c->setBreakingImpulseThreshold(jc.breakForce_ * stepDt);
    j.pendingAdd = true;
}

}  // namespace sb
