// The resting rules: how heaps and lone bodies come to rest and fall asleep.
#include "platform/physics/physics_backend.h"

#include <algorithm>
#include <cmath>

#include "platform/core/math.h"
#include "platform/scene/time.h"

// Bullet's global: how long a body must stay under the sleep thresholds.
extern btScalar gDeactivationTime;

namespace sb {

namespace {

// In a heap, contact jitter makes resting bodies creep under these speeds until a leaning
// box or a wedged ball slips and wakes the whole heap. Only bodies touching another dynamic
// body are damped: a lone ball on a gentle ramp starts slower than this and must still roll.
constexpr float kCreepSpeed = 0.1f;
constexpr float kCreepDampingFactor = 0.005f;
// Sleep thresholds. A heap needs Bullet's generous ones to come to rest; a lone body sleeping
// under them would stop a ball on a 6 degree ramp before it passes 0.8 m/s.
constexpr float kHeapSleepSpeed = 0.8f;
constexpr float kHeapSleepSpin = 1.0f;
constexpr float kLoneSleepSpeed = 0.1f;
constexpr float kLoneSleepSpin = 0.1f;
// A ragdoll's limbs on their joints tremble at a few radians a second long after the doll
// came to rest, and every body under it stays awake with them. Damped as Bullet's own
// ragdoll sample damps its limbs; its 2.5 rad/s spin threshold still left dolls wedged in
// a 2,000-body heap trembling at 2.7, so limbs sleep under 4.
constexpr float kLimbSleepSpeed = 1.6f;
constexpr float kLimbSleepSpin = 4.0f;
constexpr float kLimbDamping = 0.05f;
constexpr float kLimbAngularDamping = 0.85f;
// A body on a rope swings as in air thick with the rope's own friction: a crate let go
// beside its knot comes to hang still within seconds, not minutes.
constexpr float kRopeDamping = 0.5f;
// Nothing but the rope's twist holds a hanging body from spinning about it.
constexpr float kRopeAngularDamping = 0.8f;
// A pendulum is slowest at the ends of its swing: under the heap's thresholds, or even a
// lone body's, a crate on a rope would fall asleep hanging aslant.
constexpr float kRopeSleepSpeed = 0.03f;
constexpr float kRopeSleepSpin = 0.1f;

bool hangsOnRope(const PhysicsBody& b) {
    return std::any_of(b.joints.begin(), b.joints.end(),
                       [](const PhysicsJoint* j) { return j->rope && !j->dead; });
}

bool canRoll(const btCollisionObject* o) {
    auto* p = static_cast<const PhysicsObject*>(o->getUserPointer());
    return p && p->round;
}

// Bullet weighs each side's rolling friction by the other's sliding friction, so rough
// ground (0.2 by default) would hold a ball with almost none still on a 10 degree ramp.
// The one that rolls more easily decides: a round prop rolls anywhere, a heap keeps its 0.2.
// Two flat-sided bodies cannot roll on each other: their contact points already hold them,
// and rolling and spinning friction would add three solver rows to every contact point,
// most of the solver's memory in a dense heap.
btScalar combinedRollingFriction(const btCollisionObject* a, const btCollisionObject* b) {
    if (!canRoll(a) && !canRoll(b)) return 0.0f;
    return std::min(a->getRollingFriction(), b->getRollingFriction());
}

}  // namespace

namespace {

// Bullet's damping multiplies velocity by (1 - d)^dt; drag divides it by (1 + drag dt).
float dampingFromDrag(float drag) {
    if (!(drag > 0.0f)) return 0.0f;
    float dt = Time::kFixedDeltaTime;
    return clamp01(1.0f - std::pow(1.0f + drag * dt, -1.0f / dt));
}

}  // namespace

void PhysicsWorld::Impl::applyDamping(PhysicsBody& b) {
    float linear = dampingFromDrag(b.comp->drag_), angular = dampingFromDrag(b.comp->angularDrag_);
    if (b.limb) {
        linear = std::max(linear, kLimbDamping);
        angular = std::max(angular, kLimbAngularDamping);
    }
    if (hangsOnRope(b)) {
        linear = std::max(linear, kRopeDamping);
        angular = std::max(angular, kRopeAngularDamping);
    }
    b.obj.bt->setDamping(linear, angular);
}

void PhysicsWorld::Impl::configureResting() {
    gDeactivationTime = kQuietTimeToSleep;
    gCalculateCombinedRollingFrictionCallback = combinedRollingFriction;
}

void PhysicsWorld::Impl::restingThresholds(btRigidBody::btRigidBodyConstructionInfo& info) {
    info.m_linearSleepingThreshold = kLoneSleepSpeed;
    info.m_angularSleepingThreshold = kLoneSleepSpin;
}

// Two dynamic bodies (not their triggers) touching: both are heap members.
void PhysicsWorld::Impl::noteHeap(const btCollisionObject* o0, PhysicsObject* p0,
                                  const btCollisionObject* o1, PhysicsObject* p1,
                                  const btPersistentManifold* m) {
    if (touchAsHeap(o0, p0, o1, p1, m)) p0->body->touchStamp = p1->body->touchStamp = stamp;
}

bool PhysicsWorld::Impl::touchAsHeap(const btCollisionObject* o0, const PhysicsObject* p0,
                                     const btCollisionObject* o1, const PhysicsObject* p1,
                                     const btPersistentManifold* m) {
    // A sleeping body is static to Bullet but still a heap member.
    if (o0->isStaticOrKinematicObject() && !sleeperOf(o0)) return false;
    if (o1->isStaticOrKinematicObject() && !sleeperOf(o1)) return false;
    if (!p0->body || &p0->body->obj != p0 || !p1->body || &p1->body->obj != p1) return false;
    for (int k = 0; k < m->getNumContacts(); ++k)
        if (m->getContactPoint(k).getDistance() <= 0.0f) return true;
    return false;
}

// Before the step: bodies sharing their island get the heap's sleep thresholds (the
// island sleeps as one), those touching another body their creep damped, lone bodies
// the strict thresholds; see kCreepSpeed and kHeapSleepSpeed.
void PhysicsWorld::Impl::settleHeaps() {
    const float limit = kCreepSpeed * kCreepSpeed;
    islandSize.resize(world.getNumCollisionObjects());
    auto tagOf = [&](const PhysicsBody* b) {
        int tag = b->obj.bt->getIslandTag();
        return tag >= 0 && tag < static_cast<int>(islandSize.size()) ? tag : -1;
    };
    for (PhysicsBody* b : awake)
        if (int tag = tagOf(b); tag >= 0) ++islandSize[tag];
    for (PhysicsBody* b : awake) {
        btRigidBody& body = *b->obj.bt;
        int tag = tagOf(b);
        bool inHeap = tag >= 0 && islandSize[tag] > 1;
        int wanted = b->limb ? 2 : hangsOnRope(*b) ? 3 : (inHeap ? 1 : 0);
        if (wanted != b->thresholds) {
            b->thresholds = wanted;
            if (wanted == 3)
                body.setSleepingThresholds(kRopeSleepSpeed, kRopeSleepSpin);
            else if (wanted == 2)
                body.setSleepingThresholds(kLimbSleepSpeed, kLimbSleepSpin);
            else if (wanted == 1)
                body.setSleepingThresholds(kHeapSleepSpeed, kHeapSleepSpin);
            else
                body.setSleepingThresholds(kLoneSleepSpeed, kLoneSleepSpin);
        }
        if (b->touchStamp != stamp) continue;
        if (body.getLinearVelocity().length2() >= limit ||
            body.getAngularVelocity().length2() >= limit)
            continue;
        body.setLinearVelocity(body.getLinearVelocity() * kCreepDampingFactor);
        body.setAngularVelocity(body.getAngularVelocity() * kCreepDampingFactor);
    }
    for (PhysicsBody* b : awake)
        if (int tag = tagOf(b); tag >= 0) islandSize[tag] = 0;
}

}  // namespace sb
