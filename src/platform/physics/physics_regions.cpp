// Sleep and wake by region. Bullet sleeps and wakes whole islands: one prop landing on a
// sleeping heap would wake all of it, and a few restless bodies keep a big heap awake for
// good. Here a body that falls asleep leaves the simulation's moving part: it keeps its
// place as static geometry with no mass, so what rests on it rests as on the ground and the
// step costs only what is awake. It wakes when something touching it moves fast enough at
// the contact, when a body it touched moves off it or goes, or when the game pushes it.
#include "platform/physics/physics_backend.h"

#include <LinearMath/btTransformUtil.h>

#include <algorithm>
#include <cmath>

#include "platform/scene/time.h"

namespace sb {

namespace {

// A body touching a sleeping one wakes it when it closes in on it or draws away from it this
// fast at the contact point, or slides along it faster than kShoveSpeed. A dropped or thrown
// prop lands far above these; the wobble of bodies settling in a deep heap reaches half a
// metre a second and would keep waking the sleeping ones around it.
constexpr float kWakeSpeed = 1.0f;
constexpr float kShoveSpeed = 2.0f;
// An awake body this still for kQuietTimeToSleep sleeps on its own, whatever its island
// does: the calm edge of a heap need not wait for its restless middle. A ball starting to
// roll down a gentle ramp passes these well within that time.
constexpr float kStillSpeed = 0.2f;
constexpr float kStillSpin = 0.2f;
// Rocking in place also counts as still: a tyre or a barrel settling on its round side
// rocks for seconds at a few tenths of a radian a second while its centre hardly moves.
constexpr float kRockSpeed = 0.02f;
constexpr float kRockSpin = 0.5f;
// Deep in a heap, a body held between sleeping ones can never settle their overlaps with
// it: the solver pushes it back and forth at up to half a metre a second for good, while it
// stays where it is. One touching other bodies that has not left this reach of its place
// nor turned further than this for kTrembleTimeToSleep sleeps too. A body falling, bouncing,
// rolling or sliding leaves it within a few steps.
constexpr float kTrembleReach = 0.02f;
constexpr float kTrembleTurn = 0.05f;
constexpr float kTrembleTimeToSleep = 0.5f;
// A body trembling in a heap keeps losing and finding its contacts with the sleeping ones
// beside it: each loss woke the sleeper, which trembled in turn and woke its own
// neighbours, so a restless cluster (a cart or a ragdoll among props) never came to rest.
// One that stopped touching a sleeper while moving slower than kWakeSpeed wakes it only once
// it has gone this far from where the contact ended.
constexpr float kLeaveReach = 0.05f;

}  // namespace

PhysicsBody* PhysicsWorld::Impl::sleeperOf(const btCollisionObject* o) {
    PhysicsObject* p = objectOf(o);
    if (!p || !p->body || &p->body->obj != p) return nullptr;
    return p->body->sleeper ? p->body : nullptr;
}

void PhysicsWorld::Impl::putToSleep(PhysicsBody& b) {
    if (b.sleeper || b.frozen || b.comp->isKinematic_) return;
    btRigidBody& r = *b.obj.bt;
    r.setLinearVelocity(btVector3(0, 0, 0));
    r.setAngularVelocity(btVector3(0, 0, 0));
    r.clearForces();
    // No mass makes it static to Bullet: no integration, no island, a fixed body to the
    // solver, and Bullet's own wake-ups (a kinematic's touch) pass it by.
    r.setMassProps(0.0f, btVector3(0, 0, 0));
    r.updateInertiaTensor();
    r.forceActivationState(ISLAND_SLEEPING);
    b.sleeper = true;
    b.calmTime = 0.0f;
    b.trembleTime = 0.0f;
    anyFellAsleep = true;
}

void PhysicsWorld::Impl::wake(PhysicsBody& b) {
    btRigidBody& r = *b.obj.bt;
    if (!b.sleeper) {
        if (!r.isActive()) ++wakes;
        r.activate(true);
        return;
    }
    ++wakes;
    b.sleeper = false;
    b.calmTime = 0.0f;
    r.setMassProps(b.mass, b.inertia);
    r.updateInertiaTensor();
    r.forceActivationState(ACTIVE_TAG);
    r.setDeactivationTime(0.0f);
    restorePairs(b);
    // Bodies on joints sleep and wake together: a limb held by a sleeping one would hang
    // from it as from a wall.
    for (PhysicsJoint* j : b.joints)
        for (PhysicsBody* other : {j->a, j->b})
            if (other && other->sleeper) wake(*other);
}

void PhysicsWorld::Impl::leftBy(PhysicsBody& sleeper, const PhysicsBody* leaver) {
    // Static geometry that changed, a body gone, asleep or kinematic, or one moving off fast:
    // nothing to wait for.
    bool slow = leaver && !leaver->dead && leaver->obj.inWorld && !leaver->sleeper &&
                !leaver->comp->isKinematic_ && moving(leaver->obj.bt.get()) &&
                leaver->obj.bt->getLinearVelocity().length2() < kWakeSpeed * kWakeSpeed;
    if (!slow) {
        wake(sleeper);
        return;
    }
    for (const LeftBehind& w : leftBehind)
        if (w.sleeper == &sleeper && w.leaver == leaver) return;
    leftBehind.push_back({&sleeper, leaver, leaver->obj.bt->getCenterOfMassPosition()});
}

void PhysicsWorld::Impl::watchLeftBehind() {
    std::erase_if(leftBehind, [this](const LeftBehind& w) {
        const PhysicsBody& l = *w.leaver;
        // Woken meanwhile, or the one that left came to rest beside it.
        if (!w.sleeper->sleeper || !w.sleeper->obj.inWorld || l.sleeper) return true;
        btVector3 at = l.obj.bt->getCenterOfMassPosition();
        if (!l.obj.inWorld || (at - w.from).length2() > kLeaveReach * kLeaveReach) {
            wake(*w.sleeper);
            return true;
        }
        return false;
    });
}

void PhysicsWorld::Impl::forgetDeadLeftBehind() {
    std::erase_if(leftBehind, [this](const LeftBehind& w) {
        if (w.sleeper->dead) return true;
        if (!w.leaver->dead) return false;
        wake(*w.sleeper);
        return true;
    });
}

void PhysicsWorld::Impl::restorePairs(PhysicsBody& b) {
    btBroadphaseProxy* proxy = b.obj.bt->getBroadphaseHandle();
    if (!b.obj.inWorld || !proxy) return;
    // The broadphase pairs two objects whose padded boxes overlap.
    const btDbvtVolume& box = static_cast<btDbvtProxy*>(proxy)->leaf->volume;
    struct Collect : btBroadphaseAabbCallback {
        const btBroadphaseProxy* self;
        std::vector<btBroadphaseProxy*>* out;
        bool process(const btBroadphaseProxy* other) override {
            if (other != self) out->push_back(const_cast<btBroadphaseProxy*>(other));
            return true;
        }
    } collect;
    collect.self = proxy;
    collect.out = &overlapping;
    overlapping.clear();
    broadphase.aabbTest(box.Mins(), box.Maxs(), collect);
    for (btBroadphaseProxy* other : overlapping) {
        if (!pairCache.addOverlappingPair(proxy, other)) continue;
        if (collectingRestored) restoredPairs.emplace_back(proxy, other);
    }
}

void PhysicsWorld::Impl::collideRestoredPairs() {
    btNearCallback near = dispatcher.getNearCallback();
    for (auto [p0, p1] : restoredPairs) {
        btBroadphasePair* pair = pairCache.findPair(p0, p1);
        // A pair with an algorithm was collided in this step's narrowphase already.
        if (pair && !pair->m_algorithm) near(*pair, dispatcher, world.getDispatchInfo());
    }
    restoredPairs.clear();
}

void PhysicsWorld::Impl::wakePushed() {
    // One walk both wakes and gathers; a wake in it may make manifolds already passed
    // moving ones, so only then is there a second walk.
    uint64_t wakesBefore = wakes;
    movingManifolds.clear();
    collectingRestored = true;
    int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        int np = m->getNumContacts();
        if (np == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        if (moving(o0) || moving(o1)) movingManifolds.push_back(m);
        PhysicsBody* s0 = sleeperOf(o0);
        PhysicsBody* s1 = sleeperOf(o1);
        if ((s0 != nullptr) == (s1 != nullptr)) continue;
        const btCollisionObject* mover = s0 ? o1 : o0;
        if (!moving(mover) || !mover->hasContactResponse()) continue;
        const btRigidBody* r = btRigidBody::upcast(mover);
        if (!r) continue;
        btVector3 centre = r->getCenterOfMassPosition();
        for (int k = 0; k < np; ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            btVector3 at = s0 ? pt.getPositionWorldOnB() : pt.getPositionWorldOnA();
            btVector3 v = r->getVelocityInLocalPoint(at - centre);
            if (std::fabs(v.dot(pt.m_normalWorldOnB)) > kWakeSpeed ||
                v.length2() > kShoveSpeed * kShoveSpeed) {
                wake(s0 ? *s0 : *s1);
                break;
            }
        }
    }
    collectingRestored = false;
    collideRestoredPairs();
    if (wakes != wakesBefore) gatherMovingManifolds();
    wakesAtGathering = wakes;
}

void PhysicsWorld::Impl::gatherMovingManifolds() {
    movingManifolds.clear();
    int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        if (m->getNumContacts() > 0 && (moving(m->getBody0()) || moving(m->getBody1())))
            movingManifolds.push_back(m);
    }
}

bool PhysicsWorld::Impl::stillLongEnough(PhysicsBody& b, float dt) {
    jointGroup.clear();
    if (!b.joints.empty()) return jointGroupStill(b);
    const btRigidBody& r = *b.obj.bt;
    float v2 = r.getLinearVelocity().length2(), w2 = r.getAngularVelocity().length2();
    bool still = (v2 < kStillSpeed * kStillSpeed && w2 < kStillSpin * kStillSpin) ||
                 (v2 < kRockSpeed * kRockSpeed && w2 < kRockSpin * kRockSpin);
    b.calmTime = still ? b.calmTime + dt : 0.0f;
    return b.calmTime >= kQuietTimeToSleep || trembledInPlaceLongEnough(b, dt);
}

bool PhysicsWorld::Impl::trembledInPlaceLongEnough(PhysicsBody& b, float dt) {
    const btTransform& t = b.obj.bt->getWorldTransform();
    btQuaternion turn = t.getRotation();
    bool inPlace = b.touchStamp == stamp && b.trembleTime > 0.0f &&
                   (t.getOrigin() - b.trembleAt).length2() < kTrembleReach * kTrembleReach &&
                   b.trembleTurn.angleShortestPath(turn) < kTrembleTurn;
    if (!inPlace) {
        b.trembleAt = t.getOrigin();
        b.trembleTurn = turn;
        b.trembleTime = dt;
        return false;
    }
    b.trembleTime += dt;
    return b.trembleTime >= kTrembleTimeToSleep;
}

// A ragdoll sleeps when all its limbs have been under their own thresholds long enough,
// whatever the props it lies among do: they would otherwise keep its island, and it them,
// awake.
bool PhysicsWorld::Impl::jointGroupStill(PhysicsBody& b) {
    std::vector<PhysicsBody*>& group = jointGroup;
    group.assign(1, &b);
    for (size_t i = 0; i < group.size(); ++i) {
        btRigidBody& r = *group[i]->obj.bt;
        if (!r.isActive() || !r.wantsSleeping() || group[i]->comp->isKinematic_) return false;
        for (PhysicsJoint* j : group[i]->joints)
            for (PhysicsBody* other : {j->a, j->b})
                if (other && std::find(group.begin(), group.end(), other) == group.end())
                    group.push_back(other);
    }
    return true;
}

bool PhysicsWorld::Impl::needsStep() {
    for (const PhysicsBody* b : dynamic)
        if (b->obj.bt->isActive()) return true;
    for (const PhysicsBody* b : kinematic)
        if ((b->movedThisStep || b->triggersMoved) && nearBodyOrTrigger(*b)) return true;
    return false;
}

bool PhysicsWorld::Impl::nearBodyOrTrigger(const PhysicsBody& kinematic) {
    // Near a sleeping body it matters only if it moves fast enough to wake it; entering a
    // trigger always does. (Awake bodies make the step happen anyway.)
    btTransform from = kinematic.obj.bt->getWorldTransform(), to;
    kinematic.obj.motion->getWorldTransform(to);
    btVector3 linear, angular;
    btTransformUtil::calculateVelocity(from, to, Time::kFixedDeltaTime, linear, angular);
    btVector3 centre;
    btScalar radius = 0.0f;
    if (const btCollisionShape* shape = kinematic.obj.bt->getCollisionShape())
        shape->getBoundingSphere(centre, radius);
    bool fast = linear.length() + angular.length() * radius > kWakeSpeed;
    struct Near : btBroadphaseAabbCallback {
        const PhysicsBody* self;
        bool fast;
        bool found = false;
        int mask = kMaskKinematic;
        bool process(const btBroadphaseProxy* proxy) override {
            int group = proxy->m_collisionFilterGroup;
            if (!(group & mask)) return true;
            PhysicsObject* p =
                objectOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
            if (p && p->body == self) return true;  // its own parts and triggers
            // A trigger it carries enters anything; its solid part matters to sleeping
            // bodies only when fast enough to wake them.
            if (mask == kMaskBodyTrigger || fast || group != kGroupDynamic) found = true;
            return true;
        }
    } near;
    near.self = &kinematic;
    near.fast = fast;
    auto test = [&](const btCollisionShape* shape, const btTransform& at) {
        btVector3 lo, hi;
        shape->getAabb(at, lo, hi);
        btVector3 reach(gContactBreakingThreshold, gContactBreakingThreshold,
                        gContactBreakingThreshold);
        broadphase.aabbTest(lo - reach, hi + reach, near);
    };
    if (kinematic.obj.bt->getCollisionShape()) test(kinematic.obj.bt->getCollisionShape(), to);
    // Its triggers follow it after each step, so the step looks where they are now.
    near.mask = kMaskBodyTrigger;
    for (const PhysicsCollider* c : kinematic.triggers)
        if (c->own.bt && c->own.bt->getCollisionShape()) {
            test(c->own.bt->getCollisionShape(), c->own.bt->getWorldTransform());
            test(c->own.bt->getCollisionShape(),
                 to * makeTransform(c->bodyPos - kinematic.com, c->bodyRot));
        }
    return near.found;
}

void PhysicsWorld::Impl::quietStep() {
    for (PhysicsBody* b : kinematic) {
        btRigidBody& body = *b->obj.bt;
        if (!b->movedThisStep) {
            // Standing still, as Bullet's own step would see it.
            body.setLinearVelocity(btVector3(0, 0, 0));
            body.setAngularVelocity(btVector3(0, 0, 0));
            continue;
        }
        btTransform from = body.getWorldTransform(), to;
        b->obj.motion->getWorldTransform(to);
        btVector3 linear, angular;
        btTransformUtil::calculateVelocity(from, to, Time::kFixedDeltaTime, linear, angular);
        body.setLinearVelocity(linear);
        body.setAngularVelocity(angular);
        // Both transforms: the next real step reads the motion from here on.
        body.setWorldTransform(to);
        body.setInterpolationWorldTransform(to);
        world.updateSingleAabb(&body);
        for (PhysicsCollider* c : b->triggers) {
            c->own.bt->setWorldTransform(to * makeTransform(c->bodyPos - b->com, c->bodyRot));
            world.updateSingleAabb(c->own.bt.get());
        }
        broadphaseStale = true;
    }
    if (!broadphaseStale) return;
    broadphaseStale = false;
    world.computeOverlappingPairs();
}

}  // namespace sb
