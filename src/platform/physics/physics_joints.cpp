// Joints: Bullet constraints built from the joint components.
#include "platform/physics/physics_backend.h"

#include <BulletDynamics/ConstraintSolver/btFixedConstraint.h>

#include "platform/core/math.h"
#include "platform/physics/cone_twist_joint.h"
#include "platform/physics/hinge_joint.h"

namespace sb {

void PhysicsWorld::Impl::processJoint(PhysicsJoint& j) {
    j.dirty = false;
    if (j.inWorld) {
        world.removeConstraint(j.c.get());
        j.inWorld = false;
    }
    j.c.reset();
    if (j.a) std::erase(j.a->joints, &j);
    if (j.b) std::erase(j.b->joints, &j);
    j.a = j.b = nullptr;
    if (!j.live || j.dead) return;
    Joint& jc = *j.comp;
    RigidBody* own = jc.getComponent<RigidBody>();
    PhysicsBody* a = own ? own->body_ : nullptr;
    RigidBody* other = jc.connectedBody_.get();
    PhysicsBody* b = other ? other->body_ : nullptr;
    // A joint without a body of its own, or tied to that same body, holds nothing (the
    // loader warns of it). A connected body that is gone leaves the joint broken, not
    // pinned to the world.
    if (!a || (jc.connectedBody_.wasSet() && !b) || a == b) return;
    a->joints.push_back(&j);
    holdAsLimb(*a);
    j.a = a;
    if (b) {
        b->joints.push_back(&j);
        holdAsLimb(*b);
        j.b = b;
    }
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
    if (auto* h = dynamic_cast<HingeJoint*>(&jc)) {
        auto c = std::make_unique<btHingeConstraint>(ra, rb, fa, fb);
        if (h->useLimits_) c->setLimit(h->min_ * kDeg2Rad, h->max_ * kDeg2Rad);
        j.c = std::move(c);
    } else if (auto* k = dynamic_cast<ConeTwistJoint*>(&jc)) {
        auto c = std::make_unique<btConeTwistConstraint>(ra, rb, fa, fb);
        c->setLimit(k->swing1_ * kDeg2Rad, k->swing2_ * kDeg2Rad, k->twist_ * kDeg2Rad);
        j.c = std::move(c);
    } else {
        j.c = std::make_unique<btFixedConstraint>(ra, rb, fa, fb);
    }
    j.pendingAdd = true;
}

}  // namespace sb
