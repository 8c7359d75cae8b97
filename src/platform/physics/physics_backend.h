// The Bullet side of the physics, shared by the files of this folder only: the records behind
// the components and the world that holds them. Which file does what:
//   physics_store.cpp     records come and go; the batch that brings them into Bullet
//   physics_shapes.cpp    Bullet shapes from colliders, the scale guard
//   physics_sync.cpp      placements in before a step and out after it, the NaN guard
//   physics_contacts.cpp  contact and trigger reports
//   physics_resting.cpp   how heaps and lone bodies come to rest and sleep
//   physics_regions.cpp   sleep and wake by region: what a sleeping body is, what wakes it
//   physics_joints.cpp    constraints from joint components
//   physics_queries.cpp   ray picks and sphere overlaps
//   rigid_body_motion.cpp the RigidBody operations that talk to Bullet
//   physics_world_mt.cpp  Bullet's world, multi-threaded and deterministic for more threads
#pragma once

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/joint.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/physics_world_mt.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/entity.h"

namespace sb {

// Collision groups: the default filter would never pair a static trigger with a kinematic
// mover, so every object is added with an explicit group and mask.
constexpr int kGroupDynamic = 1;
constexpr int kGroupKinematic = 2;
constexpr int kGroupStatic = 4;
constexpr int kGroupStaticTrigger = 8;
constexpr int kGroupBodyTrigger = 16;
constexpr int kMaskDynamic = -1;
constexpr int kMaskKinematic = kGroupDynamic | kGroupStaticTrigger | kGroupBodyTrigger;
constexpr int kMaskStatic = kGroupDynamic | kGroupBodyTrigger;
constexpr int kMaskStaticTrigger = kGroupDynamic | kGroupKinematic;
constexpr int kMaskBodyTrigger = kGroupDynamic | kGroupKinematic | kGroupStatic;
constexpr int kMaskNothing = 0;

// Bodies further out than this are lost: Bullet's AABB guard would switch them off silently.
constexpr float kWorldLimit = kWorldExtent;
constexpr float kMinExtent = 1.0e-3f;
// A body sleeps once it has been still this long (a heap island: every body in it).
// Bullet's 2 s is a quiet spell a big heap hardly ever gets; 0.3 s is still far
// longer than a thrown body or a swinging limb spends near rest.
constexpr float kQuietTimeToSleep = 0.3f;

inline btVector3 bt(Vector3 v) {
    return {v.x, v.y, v.z};
}
inline btQuaternion bt(Quaternion q) {
    return {q.x, q.y, q.z, q.w};
}
inline Vector3 sbv(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline Quaternion sbq(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}
inline btTransform makeTransform(Vector3 p, Quaternion r) {
    return btTransform(bt(r), bt(p));
}
inline bool finite(const btVector3& v) {
    return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}
inline std::string nameOf(const Component& c) {
    return "\"" + c.entity().name() + "\"";
}

// Backend records

struct PhysicsObject {
    std::unique_ptr<btRigidBody> bt;
    std::unique_ptr<btDefaultMotionState> motion;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<PhysicsCollider*> parts;  // compound child i, or the single part
    PhysicsBody* body = nullptr;          // the body it belongs to, also for a body's trigger
    bool inWorld = false;
    bool queued = false;  // in the pending addition list
    int group = 0;
    int mask = 0;
    bool round = false;  // has a sphere, a capsule or a wheel among its parts: it can roll

    PhysicsCollider* part(int childIndex) const {
        if (parts.empty()) return nullptr;
        if (!compound) return parts.front();
        if (childIndex < 0 || childIndex >= static_cast<int>(parts.size())) return nullptr;
        return parts[childIndex];
    }
};

// A pair of colliders found in a manifold, near or touching. The entry on the lower serial's
// side holds the state; the other side's entry only links back (stamp 0).
struct Partner {
    PhysicsCollider* other;
    uint64_t stamp;
    bool touching = false;
    // While the pair is only near: the bodies' velocities from before the fastest recent step,
    // the impact it will report. The solver slows a body before its contact begins, so the
    // velocities of the step in which it touches are already the slowed ones.
    uint64_t approachStamp = 0;
    Vector3 velA{}, velB{};
};

struct PhysicsCollider {
    Collider* comp = nullptr;
    uint32_t serial = 0;
    bool live = false;
    bool dirty = false;
    bool dead = false;
    Vector3 initialScale = Vector3::one();
    Vector3 builtScale;
    uint64_t seenVersion = ~0ull;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleMesh> mesh;
    float volume = 0.0f;
    int wheelAxis = -1;              // a hull shaped as a wheel: its axle, in its own frame
    PhysicsBody* owner = nullptr;    // the body whose shape holds it (solid colliders)
    PhysicsBody* follows = nullptr;  // the body a trigger moves with
    Vector3 bodyPos;                 // placement in the body's frame
    Quaternion bodyRot;
    PhysicsObject own;  // its own object when static geometry or a trigger
    // Colliders it touches: entries with a stamp live on the lower serial's side.
    std::vector<Partner> partners;
    uint64_t checkedStamp = 0;  // the step its pairs were last looked at for expiry
    bool recheck = false;       // in the recheck list
};

struct PhysicsBody {
    RigidBody* comp = nullptr;
    bool live = false;
    bool dirty = false;
    bool dead = false;
    bool frozen = false;
    bool wasActive = true;
    PhysicsObject obj;
    Vector3 com;
    bool comSet = false;
    uint64_t seenVersion = ~0ull;
    btVector3 preVelocity{0, 0, 0};
    uint64_t touchStamp = 0;  // the last contact walk that found it touching a dynamic body
    int thresholds = 0;       // which sleep thresholds it carries: 0 lone, 1 heap, 2 limb, 3 rope
    bool limb = false;        // held by a joint: damped and put to sleep as a ragdoll limb
    bool placed = false;      // has been in the world once: the pile guard looks only at spawns
    uint64_t placedAtStamp = 0;  // the step stamp when it first came into the world
    uint64_t placedInFrame = 0;  // the frame it first came into the world in
    // Asleep: held in place as static geometry (no mass) until something pushes it; see
    // physics_regions.cpp. Its own mass and inertia wait here for it to wake.
    bool sleeper = false;
    float calmTime = 0.0f;  // how long it has been still while awake
    // Where it trembles in place among other bodies, and for how long.
    btVector3 trembleAt{0, 0, 0};
    btQuaternion trembleTurn = btQuaternion::getIdentity();
    float trembleTime = 0.0f;
    btScalar mass = 1.0f;
    btVector3 inertia{0, 0, 0};
    bool movedThisStep = false;  // kinematic: the game moved it before this step
    bool triggersMoved = false;  // kinematic: its triggers followed it after the last step
    std::vector<PhysicsCollider*> triggers;
    std::vector<PhysicsJoint*> joints;
};

struct PhysicsJoint {
    Joint* comp = nullptr;
    bool live = false;
    bool dirty = false;
    bool dead = false;
    std::unique_ptr<btTypedConstraint> c;
    PhysicsBody* a = nullptr;
    PhysicsBody* b = nullptr;
    bool inWorld = false;
    // Joint frames in each entity's unscaled frame, taken when it first came to life.
    bool framesKnown = false;
    bool pendingAdd = false;
    bool rope = false;  // a rope's constraint: its bodies swing damped
    btTransform frameA;
    btTransform frameB;
};

// Removing objects one by one walks Bullet's whole pair cache twice each (about 10 us per
// body in a 2,000 body pile). This cache lets a batch drop all their pairs in one walk.
class BatchPairCache : public btHashedOverlappingPairCache {
public:
    void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* d) override {
        if (!batching_)
            btHashedOverlappingPairCache::removeOverlappingPairsContainingProxy(proxy, d);
    }
    void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* d) override {
        if (!batching_) btHashedOverlappingPairCache::cleanProxyFromPairs(proxy, d);
    }
    // Drops every pair of an object whose proxy carries the removal mark.
    void removeMarkedPairs(btDispatcher* d) {
        struct Marked : btOverlapCallback {
            bool processOverlap(btBroadphasePair& pair) override {
                return isMarked(pair.m_pProxy0) || isMarked(pair.m_pProxy1);
            }
        } cb;
        processAllOverlappingPairs(&cb, d);
    }
    static bool isMarked(const btBroadphaseProxy* p) {
        return p->m_collisionFilterGroup == kRemovalMark;
    }
    // Drops the pairs whose two sides can no longer move (bodies that just fell asleep).
    void removeFixedPairs(btDispatcher* d) {
        struct Fixed : btOverlapCallback {
            bool processOverlap(btBroadphasePair& pair) override {
                return bothFixed(pair.m_pProxy0, pair.m_pProxy1);
            }
        } cb;
        processAllOverlappingPairs(&cb, d);
    }
    // Static geometry and sleeping bodies (static to Bullet while asleep) never move: a pair
    // of two of them has nothing to find, and a settled heap would keep thousands of such
    // pairs that every step walks.
    static bool fixed(const btBroadphaseProxy* p) {
        auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
        return o->isStaticObject() && !o->isActive();
    }
    static bool bothFixed(const btBroadphaseProxy* p0, const btBroadphaseProxy* p1) {
        return fixed(p0) && fixed(p1);
    }
    void setBatching(bool on) { batching_ = on; }
    static constexpr int kRemovalMark = 1 << 30;

private:
    bool batching_ = false;
};

// Pairs objects by group and mask, never a body's trigger with that same body.
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask)) return false;
        if (!(p1->m_collisionFilterGroup & p0->m_collisionFilterMask)) return false;
        if (BatchPairCache::bothFixed(p0, p1)) return false;
        auto* o0 = static_cast<PhysicsObject*>(
            static_cast<btCollisionObject*>(p0->m_clientObject)->getUserPointer());
        auto* o1 = static_cast<PhysicsObject*>(
            static_cast<btCollisionObject*>(p1->m_clientObject)->getUserPointer());
        return !(o0 && o1 && o0->body && o0->body == o1->body);
    }
};

// What the contact walk's look ahead found for one manifold: nothing to do, only stamps to
// write (written by the look itself: every pair in it was touching already), or a visit.
enum class ContactScan : uint8_t { kNothing, kStamped, kVisit };

struct PendingEvent {
    bool trigger;
    Ref<Collider> a, b;
    Ref<RigidBody> bodyA, bodyB;
    Vector3 velA{}, velB{};
    std::vector<ContactPoint> contacts;  // as seen from a
};

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration config;
    BatchPairCache pairCache;
    btDbvtBroadphase broadphase{&pairCache};
    BulletWorld bullet;
    btCollisionDispatcher& dispatcher;
    btDiscreteDynamicsWorld& world;
    PairFilter filter;

    std::vector<std::unique_ptr<PhysicsBody>> bodies;
    std::vector<std::unique_ptr<PhysicsCollider>> colliders;
    std::vector<std::unique_ptr<PhysicsJoint>> joints;
    std::vector<PhysicsBody*> dirtyBodies;
    std::vector<PhysicsCollider*> dirtyColliders;
    std::vector<PhysicsJoint*> dirtyJoints;
    std::vector<PhysicsObject*> toAdd;
    std::vector<btRigidBody*> toRemove;  // alive until the removal pass (retiredObjects)
    std::vector<std::unique_ptr<btCollisionShape>> retiredShapes;
    std::vector<std::unique_ptr<btTriangleMesh>> retiredMeshes;
    std::vector<std::unique_ptr<btRigidBody>> retiredObjects;
    std::vector<PhysicsBody*> dynamic;        // in the world, simulated
    std::vector<PhysicsBody*> kinematic;      // in the world, following their entities
    std::vector<PhysicsCollider*> movable;    // own objects that follow an entity or a body
    std::vector<PhysicsCollider*> followers;  // triggers moving with a body
    std::vector<PhysicsBody*> awake;          // dynamic bodies awake after the last step
    std::vector<int> islandSize;              // awake bodies per island tag, zero between uses
    // Colliders whose objects changed since the last expiry: their pairs may have ended
    // although nothing around them moves.
    std::vector<PhysicsCollider*> recheck;
    // Manifolds with a moving side, gathered once a step for the contact reports; valid
    // while no body woke since (`wakes` counts every wake).
    std::vector<btPersistentManifold*> movingManifolds;
    uint64_t wakes = 0;
    uint64_t wakesAtGathering = ~0ull;
    bool broadphaseStale = false;  // objects moved or came without a step to sort pairs
    bool listsDirty = true;
    bool anyDead = false;
    uint32_t nextSerial = 1;
    uint64_t stamp = 1;
    uint64_t listsVersion = 0;  // counts rebuilds of the lists above
    uint64_t frame = 1;         // counts frames ended

    explicit Impl(int threads);
    ~Impl();
    // Bullet's world-wide settings for resting bodies, and a new body's sleep thresholds.
    void configureResting();
    // Damping from the body's drag, at least a limb's for a body held by a joint.
    void applyDamping(PhysicsBody& b);
    void holdAsLimb(PhysicsBody& b) {
        if (b.limb) return;
        b.limb = true;
        applyDamping(b);
    }
    static void restingThresholds(btRigidBody::btRigidBodyConstructionInfo& info);
    // --- marking ---
    void markBody(PhysicsBody* b) {
        if (b->dirty) return;
        b->dirty = true;
        dirtyBodies.push_back(b);
    }
    void markCollider(PhysicsCollider* c) {
        if (c->dirty) return;
        c->dirty = true;
        dirtyColliders.push_back(c);
    }
    void markJoint(PhysicsJoint* j) {
        if (j->dirty) return;
        j->dirty = true;
        dirtyJoints.push_back(j);
    }
    // A body came or went: the colliders below it change owner.
    void markSubtreeColliders(Entity& root);
    bool hasPending() const {
        return !dirtyBodies.empty() || !dirtyColliders.empty() || !dirtyJoints.empty();
    }
    // --- objects in and out of the world ---
    void scheduleRemove(PhysicsObject& o);
    void scheduleAdd(PhysicsObject& o);
    void runRemovals();
    void runAdditions();
    void liftAbovePile(PhysicsBody& b);
    // Where a body made at the same moment as others at one spot starts: beside them.
    bool spreadOntoHeap(PhysicsBody& b, btTransform& t, const btVector3& lo, const btVector3& hi);
    uint64_t heapNotedAt = 0;     // the stamp of the last step whose spawns were told of a heap
    std::vector<float> heapTops;  // scratch: the top of what stands in each cell around a spawn
    void retire(PhysicsObject& o) {
        if (o.compound) retiredShapes.push_back(std::move(o.compound));
    }
    // --- shapes ---
    Vector3 guardedScale(PhysicsCollider& c);
    void buildShape(PhysicsCollider& c, bool forBody);
    static Vector3 centerOf(const Collider& c);
    // World placement of a collider's shape.
    static btTransform colliderWorld(const Collider& c);
    void setupOwnObject(PhysicsCollider& c, bool trigger, PhysicsBody* follows);
    static btTransform bodyWorld(const PhysicsBody& b) {
        const Transform& t = b.comp->transform();
        // The Bullet frame sits at the centre of mass.
        btTransform e = makeTransform(t.position(), t.rotation());
        return e * btTransform(btQuaternion::getIdentity(), bt(b.com));
    }
    void placeInBody(PhysicsCollider& c, PhysicsBody& b);
    // --- the flush ---
    void noteRecheck(PhysicsCollider* c) {
        if (c->recheck) return;
        c->recheck = true;
        recheck.push_back(c);
    }
    void processCollider(PhysicsCollider& c);
    void collectParts(PhysicsBody& b, Entity& e, std::vector<PhysicsCollider*>& out);
    void applyBodySettings(PhysicsBody& b);
    void processBody(PhysicsBody& b);
    void processJoint(PhysicsJoint& j);
    // After a step: joints whose constraint passed its breaking impulse are marked snapped.
    void noteSnappedJoints();
    float stepDt = 0.02f;  // the last step's length, for turning break forces into impulses
    void flush();
    // A ray or an overlap needs the broadphase up to date, not the lists of bodies: a burst
    // of taps in one frame would rebuild them once per tap. They wait for the next flush.
    void flushForQuery();
    void bringIntoWorld();
    void unlinkPartners(PhysicsCollider& c);
    void freeDead();
    void rebuildLists();
    // --- stepping ---
    void syncBeforeStep(float dt);
    // Child colliders moved or rescaled relative to their body: rebuild the body's shape.
    void checkScale(PhysicsBody& b);
    void writeBack(float dt);
    static PhysicsObject* objectOf(const btCollisionObject* o) {
        return static_cast<PhysicsObject*>(o->getUserPointer());
    }
    static bool moving(const btCollisionObject* o) { return !o->isStaticObject() && o->isActive(); }
    static PhysicsObject* holder(PhysicsCollider* c) { return c->owner ? &c->owner->obj : &c->own; }
    // New touching pairs since the last step become events, in the order the manifolds list them.
    // After a step that was skipped (`quiet`), no pair can have begun.
    void findContacts(std::vector<PendingEvent>& events, bool quiet);
    void reportManifold(btPersistentManifold* m, std::vector<PendingEvent>& events);
    // The look ahead of the walk, on every thread: one scan per manifold.
    void scanManifolds(int n, bool gathered);
    ContactScan scanManifold(const btPersistentManifold& m);
    std::vector<ContactScan> contactScans;
    // Whether this step needs Bullet at all: a dynamic body is awake, or a kinematic one was
    // moved where it can touch a body or a trigger. Animated parts in the open do not count.
    bool needsStep();
    bool nearBodyOrTrigger(const PhysicsBody& kinematic);
    // A step Bullet skips still moves the kinematic bodies and keeps the broadphase's pairs
    // current, so the next real step does not pay for all the quiet ones.
    void quietStep();
    // --- sleep by region (physics_regions.cpp) ---
    // Between the narrowphase and the islands: a sleeping body that a moving one touches
    // fast enough wakes and joins its island; the manifolds with a moving side are noted.
    void wakePushed();
    void gatherMovingManifolds();
    static PhysicsBody* sleeperOf(const btCollisionObject* o);
    // Asleep: no mass, no velocity, static to Bullet, so it costs nothing and holds what
    // rests on it without waking. Awake again: its mass back, and its joint group with it.
    void putToSleep(PhysicsBody& b);
    void wake(PhysicsBody& b);
    // A sleeping body keeps no pairs with what cannot move; awake again, it gets back those
    // the broadphase would have kept. Woken between the narrowphase and the islands, its new
    // pairs are collided at once, so the solver sees what it rests on in the same step.
    void restorePairs(PhysicsBody& b);
    void collideRestoredPairs();
    bool collectingRestored = false;
    std::vector<std::pair<btBroadphaseProxy*, btBroadphaseProxy*>> restoredPairs;
    std::vector<btBroadphaseProxy*> overlapping;  // scratch for restorePairs
    bool anyFellAsleep = false;                   // its pairs with fixed objects are to go
    // A sleeping body that a slowly moving one stopped touching wakes once that one has
    // really moved off (kLeaveReach), not while it trembles in place beside it.
    struct LeftBehind {
        PhysicsBody* sleeper;
        const PhysicsBody* leaver;
        btVector3 from;  // the leaver's centre when the contact ended
    };
    std::vector<LeftBehind> leftBehind;
    void leftBy(PhysicsBody& sleeper, const PhysicsBody* leaver);
    void watchLeftBehind();
    void forgetDeadLeftBehind();
    // After the step: how long an awake body has been still, and whether it sleeps alone.
    bool stillLongEnough(PhysicsBody& b, float dt);
    bool trembledInPlaceLongEnough(PhysicsBody& b, float dt);
    bool jointGroupStill(PhysicsBody& b);
    std::vector<PhysicsBody*> jointGroup;  // scratch for jointGroupStill
    // Two dynamic bodies (not their triggers) touching: both are heap members.
    void noteHeap(const btCollisionObject* o0, PhysicsObject* p0, const btCollisionObject* o1,
                  PhysicsObject* p1, const btPersistentManifold* m);
    static bool touchAsHeap(const btCollisionObject* o0, const PhysicsObject* p0,
                            const btCollisionObject* o1, const PhysicsObject* p1,
                            const btPersistentManifold* m);
    // Before the step: bodies sharing their island get the heap's sleep thresholds (the
    // island sleeps as one), those touching another body their creep damped, lone bodies
    // the strict thresholds; see kCreepSpeed and kHeapSleepSpeed.
    void settleHeaps();
    // The index of b in a's partners (a the lower serial), or -1.
    static int partnerIndex(const PhysicsCollider& a, const PhysicsCollider* b);
    void visitPair(PhysicsCollider* c0, PhysicsCollider* c1, float distance,
                   btPersistentManifold* m, int point, std::vector<PendingEvent>& events);
    // A pair missed this step ends when either side moves or left the world; pairs between
    // sleeping bodies stay as they were. Only colliders that could end a pair are looked at:
    // those of moving objects and those whose objects changed (only these after a skipped
    // step, `quiet`).
    void expirePairs(bool quiet);
    void expireAround(PhysicsBody& b);
    // On every thread: which awake bodies have a pair that was not found this step.
    void screenExpiry();
    bool missedAny(const PhysicsBody& b) const;
    // A pair's stamp and touching flag live on the lower serial's side: that side's entry.
    static const Partner* sharedSide(const PhysicsCollider& c, size_t i);
    static uint64_t pairStamp(const PhysicsCollider& c, size_t i);
    std::vector<char> missedPairs;  // by index in `awake`
    static void dropPartner(PhysicsCollider& c, const PhysicsCollider* other);
    static bool touchingPair(const PhysicsCollider& c, size_t i);
    void wakeLeftBehind(const PhysicsCollider& a, const PhysicsCollider& b);
    void expireFrom(PhysicsCollider& c);
    static void deliver(const PendingEvent& ev);
};

}  // namespace sb
