// The Bullet side of the physics: every Bullet type of the engine lives in this file.
#include "platform/physics/physics_world.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#include <BulletDynamics/ConstraintSolver/btFixedConstraint.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/core/layers.h"
#include "platform/core/log.h"
#include "platform/core/text_form.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/collider.h"
#include "platform/physics/cone_twist_joint.h"
#include "platform/physics/hinge_joint.h"
#include "platform/physics/joint.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/sphere_collider.h"
#include "platform/scene/entity.h"
#include "platform/scene/scene.h"
#include "platform/scene/time.h"
#include "platform/scene/world.h"

// Bullet's global: how long a body must stay under the sleep thresholds.
extern btScalar gDeactivationTime;

namespace sb {

namespace {

// A heap is one island and sleeps only when every body in it has been still this long.
// Bullet's 2 s is a quiet spell a big heap hardly ever gets; 0.3 s is still far
// longer than a thrown body or a swinging limb spends near rest.
constexpr float kQuietTimeToSleep = 0.3f;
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

// Bullet weighs each side's rolling friction by the other's sliding friction, so rough
// ground (0.2 by default) would hold a ball with almost none still on a 10 degree ramp.
// The one that rolls more easily decides: a round prop rolls anywhere, a heap keeps its 0.2.
btScalar combinedRollingFriction(const btCollisionObject* a, const btCollisionObject* b) {
    return std::min(a->getRollingFriction(), b->getRollingFriction());
}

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

// Bodies further out than this are lost: Bullet's AABB guard would switch them off silently.
constexpr float kWorldLimit = 1.0e5f;
constexpr float kMinExtent = 1.0e-3f;

btVector3 bt(Vector3 v) {
    return {v.x, v.y, v.z};
}
btQuaternion bt(Quaternion q) {
    return {q.x, q.y, q.z, q.w};
}
Vector3 sbv(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
Quaternion sbq(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}
btTransform makeTransform(Vector3 p, Quaternion r) {
    return btTransform(bt(r), bt(p));
}

bool finite(const btVector3& v) {
    return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}

float maxAbs3(Vector3 v) {
    return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
}

// Bullet's damping multiplies velocity by (1 - d)^dt; drag divides it by (1 + drag dt).
float dampingFromDrag(float drag) {
    if (!(drag > 0.0f)) return 0.0f;
    float dt = Time::kFixedDeltaTime;
    return clamp01(1.0f - std::pow(1.0f + drag * dt, -1.0f / dt));
}

std::string nameOf(const Component& c) {
    return "\"" + c.entity().name() + "\"";
}

}  // namespace

// ---------------------------------------------------------------------------------------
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

    PhysicsCollider* part(int childIndex) const {
        if (parts.empty()) return nullptr;
        if (!compound) return parts.front();
        if (childIndex < 0 || childIndex >= static_cast<int>(parts.size())) return nullptr;
        return parts[childIndex];
    }
};

struct Partner {
    PhysicsCollider* other;
    uint64_t stamp;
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
    bool heapThresholds = false;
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
    btTransform frameA;
    btTransform frameB;
};

// ---------------------------------------------------------------------------------------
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
        auto* o0 = static_cast<PhysicsObject*>(
            static_cast<btCollisionObject*>(p0->m_clientObject)->getUserPointer());
        auto* o1 = static_cast<PhysicsObject*>(
            static_cast<btCollisionObject*>(p1->m_clientObject)->getUserPointer());
        return !(o0 && o1 && o0->body && o0->body == o1->body);
    }
};

struct PendingEvent {
    bool trigger;
    Ref<Collider> a, b;
    Ref<RigidBody> bodyA, bodyB;
    Vector3 velA, velB;
    std::vector<ContactPoint> contacts;  // as seen from a
};

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    BatchPairCache pairCache;
    btDbvtBroadphase broadphase{&pairCache};
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;

    std::vector<std::unique_ptr<PhysicsBody>> bodies;
    std::vector<std::unique_ptr<PhysicsCollider>> colliders;
    std::vector<std::unique_ptr<PhysicsJoint>> joints;
    std::vector<PhysicsBody*> dirtyBodies;
    std::vector<PhysicsCollider*> dirtyColliders;
    std::vector<PhysicsJoint*> dirtyJoints;
    std::vector<PhysicsObject*> toAdd;
    std::vector<PhysicsObject*> toRemove;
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
    bool listsDirty = true;
    bool anyDead = false;
    uint32_t nextSerial = 1;
    uint64_t stamp = 1;

    Impl() {
        gDeactivationTime = kQuietTimeToSleep;
        gCalculateCombinedRollingFrictionCallback = combinedRollingFriction;
        world.setGravity(btVector3(0, -9.81f, 0));
        world.getDispatchInfo().m_deterministicOverlappingPairs = true;
        // With one friction direction per contact, bodies resting on a single point creep
        // sideways and a settled heap never falls asleep.
        world.getSolverInfo().m_solverMode |= SOLVER_USE_2_FRICTION_DIRECTIONS;
        // Sleeping bodies keep their boxes; only moving ones need new ones each step.
        world.setForceUpdateAllAabbs(false);
        pairCache.setOverlapFilterCallback(&filter);
    }

    ~Impl() {
        for (auto& j : joints)
            if (j->inWorld) world.removeConstraint(j->c.get());
        btCollisionObjectArray& objs = world.getCollisionObjectArray();
        while (objs.size() > 0)
            world.removeCollisionObject(objs[objs.size() - 1]);
    }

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
    void markSubtreeColliders(Entity& root) {
        root.forEachInTree([&](Entity& e) {
            for (const auto& c : e.components())
                if (auto* col = dynamic_cast<Collider*>(c.get()); col && col->shape_)
                    markCollider(col->shape_);
        });
    }
    bool hasPending() const {
        return !dirtyBodies.empty() || !dirtyColliders.empty() || !dirtyJoints.empty();
    }

    // --- objects in and out of the world ---
    void scheduleRemove(PhysicsObject& o) {
        if (o.queued) {
            std::erase(toAdd, &o);
            o.queued = false;
        }
        if (o.inWorld) {
            toRemove.push_back(&o);
            o.inWorld = false;
        }
    }
    void scheduleAdd(PhysicsObject& o) {
        if (!o.queued) {
            o.queued = true;
            toAdd.push_back(&o);
        }
    }
    void runRemovals() {
        if (toRemove.empty()) return;
        // Mark the proxies, drop their pairs in one walk, then remove with the per-object
        // walks switched off.
        bool batch = toRemove.size() > 1;
        if (batch) {
            for (PhysicsObject* o : toRemove)
                if (auto* p = o->bt->getBroadphaseHandle())
                    p->m_collisionFilterGroup = BatchPairCache::kRemovalMark;
            pairCache.removeMarkedPairs(&dispatcher);
            pairCache.setBatching(true);
        }
        for (PhysicsObject* o : toRemove)
            world.removeRigidBody(o->bt.get());
        pairCache.setBatching(false);
        toRemove.clear();
        retiredShapes.clear();
        retiredMeshes.clear();
        retiredObjects.clear();
        listsDirty = true;
    }
    void runAdditions() {
        for (PhysicsObject* o : toAdd) {
            o->queued = false;
            world.addRigidBody(o->bt.get(), o->group, o->mask);
            o->inWorld = true;
        }
        if (!toAdd.empty()) listsDirty = true;
        toAdd.clear();
    }

    void retire(PhysicsObject& o) {
        if (o.compound) retiredShapes.push_back(std::move(o.compound));
    }

    // --- shapes ---
    Vector3 guardedScale(PhysicsCollider& c) {
        Vector3 s = c.comp->transform().lossyScale();
        Vector3 s0 = c.initialScale;
        bool clamped = false;
        auto fix = [&](float v, float v0) {
            float ref = std::fabs(v0) > kMinExtent && std::isfinite(v0) ? std::fabs(v0) : 1.0f;
            float lo = std::max(ref * 0.01f, kMinExtent), hi = std::min(ref * 100.0f, 1.0e4f);
            float a = std::isfinite(v) ? std::fabs(v) : 0.0f;
            if (a < lo || a > hi) clamped = true;
            return clampf(a, lo, hi);
        };
        Vector3 out{fix(s.x, s0.x), fix(s.y, s0.y), fix(s.z, s0.z)};
        if (clamped)
            Log::warning("physics: scale " + toText(s) + " of " + nameOf(*c.comp) +
                         " is out of range; clamped to " + toText(out));
        return out;
    }

    void buildShape(PhysicsCollider& c, bool forBody) {
        if (c.shape) retiredShapes.push_back(std::move(c.shape));
        if (c.mesh) retiredMeshes.push_back(std::move(c.mesh));
        Vector3 s = guardedScale(c);
        c.builtScale = c.comp->transform().lossyScale();
        Collider* col = c.comp;
        if (auto* box = dynamic_cast<BoxCollider*>(col)) {
            Vector3 h = Vector3::scale(box->size_, s) * 0.5f;
            h = {std::max(std::fabs(h.x), kMinExtent), std::max(std::fabs(h.y), kMinExtent),
                 std::max(std::fabs(h.z), kMinExtent)};
            auto shape = std::make_unique<btBoxShape>(bt(h));
            // A margin larger than the box would turn it inside out.
            shape->setMargin(std::min(0.04f, 0.2f * std::min({h.x, h.y, h.z})));
            c.volume = 8.0f * h.x * h.y * h.z;
            c.shape = std::move(shape);
        } else if (auto* sphere = dynamic_cast<SphereCollider*>(col)) {
            float r = std::max(std::fabs(sphere->radius_) * maxAbs3(s), kMinExtent);
            c.shape = std::make_unique<btSphereShape>(r);
            c.volume = 4.18879f * r * r * r;
        } else if (auto* cap = dynamic_cast<CapsuleCollider*>(col)) {
            int axis = std::clamp(cap->direction_, 0, 2);
            float sa = axis == 0 ? s.x : (axis == 1 ? s.y : s.z);
            float so = axis == 0 ? std::max(s.y, s.z)
                                 : (axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y));
            float r = std::max(std::fabs(cap->radius_) * so, kMinExtent);
            float cyl = std::max(std::fabs(cap->height_) * sa - 2.0f * r, 0.0f);
            if (axis == 0)
                c.shape = std::make_unique<btCapsuleShapeX>(r, cyl);
            else if (axis == 1)
                c.shape = std::make_unique<btCapsuleShape>(r, cyl);
            else
                c.shape = std::make_unique<btCapsuleShapeZ>(r, cyl);
            c.volume = 3.14159f * r * r * (cyl + 1.33333f * r);
        } else if (auto* mc = dynamic_cast<MeshCollider*>(col)) {
            std::vector<Vector3> pts = mc->resolvedPoints();
            std::vector<int> tris = mc->resolvedTriangles();
            bool asMesh = !mc->convex_ && !forBody && tris.size() >= 3;
            if (!mc->convex_ && forBody)
                Log::warning("physics: mesh collider on " + nameOf(*col) +
                             " belongs to a body; using its convex hull");
            if (pts.empty()) pts = {{0, 0, 0}};
            if (asMesh) {
                c.mesh = std::make_unique<btTriangleMesh>();
                int n = static_cast<int>(pts.size());
                for (size_t i = 0; i + 2 < tris.size(); i += 3) {
                    int a = tris[i], b = tris[i + 1], d = tris[i + 2];
                    if (a < 0 || b < 0 || d < 0 || a >= n || b >= n || d >= n) continue;
                    c.mesh->addTriangle(bt(Vector3::scale(pts[a], s)),
                                        bt(Vector3::scale(pts[b], s)),
                                        bt(Vector3::scale(pts[d], s)));
                }
                if (c.mesh->getNumTriangles() == 0)
                    c.mesh->addTriangle({0, 0, 0}, {0, 0, 0}, {0, 0, 0});
                c.shape = std::make_unique<btBvhTriangleMeshShape>(c.mesh.get(), true);
                c.volume = 0.0f;
            } else {
                auto hull = std::make_unique<btConvexHullShape>();
                Vector3 lo = Vector3::scale(pts[0], s), hi = lo;
                for (Vector3 p : pts) {
                    Vector3 q = Vector3::scale(p, s);
                    hull->addPoint(bt(q), false);
                    lo = {std::min(lo.x, q.x), std::min(lo.y, q.y), std::min(lo.z, q.z)};
                    hi = {std::max(hi.x, q.x), std::max(hi.y, q.y), std::max(hi.z, q.z)};
                }
                hull->recalcLocalAabb();
                Vector3 ext = hi - lo;
                // Bullet grows a hull by its margin: keep it thin so ramps sit where drawn.
                hull->setMargin(
                    std::min(0.01f, 0.1f * std::max(kMinExtent, std::min({ext.x, ext.y, ext.z}))));
                c.volume = std::max(ext.x, kMinExtent) * std::max(ext.y, kMinExtent) *
                           std::max(ext.z, kMinExtent) * 0.5f;
                c.shape = std::move(hull);
            }
        }
    }

    static Vector3 centerOf(const Collider& c) {
        if (auto* b = dynamic_cast<const BoxCollider*>(&c)) return b->center_;
        if (auto* s = dynamic_cast<const SphereCollider*>(&c)) return s->center_;
        if (auto* k = dynamic_cast<const CapsuleCollider*>(&c)) return k->center_;
        if (auto* m = dynamic_cast<const MeshCollider*>(&c)) return m->center_;
        return {};
    }

    // World placement of a collider's shape.
    static btTransform colliderWorld(const Collider& c) {
        const Transform& t = c.transform();
        return makeTransform(t.transformPoint(centerOf(c)), t.rotation());
    }

    void setupOwnObject(PhysicsCollider& c, bool trigger, PhysicsBody* follows) {
        PhysicsObject& o = c.own;
        scheduleRemove(o);
        if (o.bt) retiredObjects.push_back(std::move(o.bt));
        btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, c.shape.get());
        info.m_friction = c.comp->friction_;
        info.m_restitution = c.comp->bounciness_;
        info.m_rollingFriction = c.comp->rollingFriction_;
        info.m_spinningFriction = c.comp->rollingFriction_;
        o.bt = std::make_unique<btRigidBody>(info);
        o.bt->setUserPointer(&o);
        o.parts = {&c};
        o.body = follows;
        int flags = o.bt->getCollisionFlags();
        if (trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        if (follows) {
            // Moved every step with its body, so Bullet treats it as kinematic.
            flags = (flags | btCollisionObject::CF_KINEMATIC_OBJECT) &
                    ~btCollisionObject::CF_STATIC_OBJECT;
            o.bt->setActivationState(DISABLE_DEACTIVATION);
            o.group = kGroupBodyTrigger;
            o.mask = kMaskBodyTrigger;
        } else {
            o.group = trigger ? kGroupStaticTrigger : kGroupStatic;
            o.mask = trigger ? kMaskStaticTrigger : kMaskStatic;
        }
        o.bt->setCollisionFlags(flags);
        o.bt->setWorldTransform(follows ? bodyWorld(*follows) * makeTransform(c.bodyPos, c.bodyRot)
                                        : colliderWorld(*c.comp));
        c.seenVersion = c.comp->transform().version();
        scheduleAdd(o);
    }

    static btTransform bodyWorld(const PhysicsBody& b) {
        const Transform& t = b.comp->transform();
        // The Bullet frame sits at the centre of mass.
        btTransform e = makeTransform(t.position(), t.rotation());
        return e * btTransform(btQuaternion::getIdentity(), bt(b.com));
    }

    void placeInBody(PhysicsCollider& c, PhysicsBody& b) {
        const Transform& bt_ = b.comp->transform();
        Quaternion inv = Quaternion::inverse(bt_.rotation());
        c.bodyPos = inv * (c.comp->transform().transformPoint(centerOf(*c.comp)) - bt_.position());
        c.bodyRot = (inv * c.comp->transform().rotation()).normalized();
    }

    // --- the flush ---
    void noteRecheck(PhysicsCollider* c) {
        if (c->recheck) return;
        c->recheck = true;
        recheck.push_back(c);
    }

    void processCollider(PhysicsCollider& c) {
        c.dirty = false;
        noteRecheck(&c);
        PhysicsBody* oldOwner = c.owner;
        PhysicsBody* oldFollow = c.follows;
        c.owner = nullptr;
        c.follows = nullptr;
        bool want = c.live && !c.dead;
        PhysicsBody* body = nullptr;
        if (want) {
            RigidBody* rb = c.comp->attachedRigidbody();
            body = rb ? rb->body_ : nullptr;
            // A collider of a body that is switched off stays out of the world too.
            if (rb && (!body || !body->live)) want = false;
        }
        if (oldOwner) markBody(oldOwner);
        if (oldFollow) std::erase(oldFollow->triggers, &c);
        if (!want) {
            scheduleRemove(c.own);
            return;
        }
        buildShape(c, body != nullptr && !c.comp->isTrigger_);
        if (body) placeInBody(c, *body);
        if (c.comp->isTrigger_) {
            if (body) {
                c.follows = body;
                body->triggers.push_back(&c);
            }
            setupOwnObject(c, true, body);
        } else if (body) {
            scheduleRemove(c.own);
            c.owner = body;
            markBody(body);
        } else {
            setupOwnObject(c, false, nullptr);
        }
        listsDirty = true;
    }

    void collectParts(PhysicsBody& b, Entity& e, std::vector<PhysicsCollider*>& out) {
        for (const auto& comp : e.components())
            if (auto* col = dynamic_cast<Collider*>(comp.get());
                col && col->shape_ && col->shape_->owner == &b)
                out.push_back(col->shape_);
        for (Entity* child : e.children()) {
            RigidBody* own = child->getComponent<RigidBody>();
            if (own && own->body_ != &b) continue;
            collectParts(b, *child, out);
        }
    }

    void applyBodySettings(PhysicsBody& b) {
        RigidBody& rb = *b.comp;
        btRigidBody& body = *b.obj.bt;
        bool kin = rb.isKinematic_;
        int flags = body.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT |
                                                 btCollisionObject::CF_NO_CONTACT_RESPONSE);
        if (kin) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        if (b.obj.parts.empty()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        body.setCollisionFlags(flags);
        btCollisionShape* shape = body.getCollisionShape();
        float mass = kin ? 0.0f : std::max(rb.mass_, 1.0e-4f);
        btVector3 inertia(0, 0, 0);
        if (mass > 0.0f && shape) shape->calculateLocalInertia(mass, inertia);
        body.setMassProps(mass, inertia);
        // A zero mass marks the body static; a kinematic one must not read as static.
        if (kin)
            body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT);
        body.updateInertiaTensor();
        body.setDamping(dampingFromDrag(rb.drag_), dampingFromDrag(rb.angularDrag_));
        int f = rb.constraints_;
        using C = RigidBodyConstraints;
        body.setLinearFactor(btVector3(f & C::FreezePositionX ? 0 : 1,
                                       f & C::FreezePositionY ? 0 : 1,
                                       f & C::FreezePositionZ ? 0 : 1));
        body.setAngularFactor(btVector3(f & C::FreezeRotationX ? 0 : 1,
                                        f & C::FreezeRotationY ? 0 : 1,
                                        f & C::FreezeRotationZ ? 0 : 1));
        if (rb.useGravity_) {
            body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(world.getGravity());
        } else {
            body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(btVector3(0, 0, 0));
        }
        // Swept tests for bodies that move more than about half their size in one step.
        float minExtent = 0.5f;
        if (shape && !b.obj.compound) {
            btVector3 lo, hi;
            shape->getAabb(btTransform::getIdentity(), lo, hi);
            btVector3 ext = (hi - lo) * 0.5f;
            minExtent = std::max(kMinExtent, std::min({ext.x(), ext.y(), ext.z()}));
        }
        bool ccd = rb.collisionDetection_ != CollisionDetection::Discrete && !kin;
        body.setCcdMotionThreshold(ccd ? minExtent * 0.5f : 0.0f);
        body.setCcdSweptSphereRadius(ccd ? minExtent * 0.8f : 0.0f);
        if (!b.obj.parts.empty()) {
            Collider& m = *b.obj.parts.front()->comp;
            body.setFriction(m.friction_);
            body.setRestitution(m.bounciness_);
            body.setRollingFriction(m.rollingFriction_);
            body.setSpinningFriction(m.rollingFriction_);
        }
        b.obj.group = kin ? kGroupKinematic : kGroupDynamic;
        b.obj.mask = kin ? kMaskKinematic : kMaskDynamic;
        if (kin)
            body.forceActivationState(DISABLE_DEACTIVATION);
        else if (body.getActivationState() == DISABLE_DEACTIVATION)
            body.forceActivationState(ACTIVE_TAG);
    }

    void processBody(PhysicsBody& b) {
        b.dirty = false;
        for (PhysicsCollider* c : b.obj.parts)
            noteRecheck(c);
        bool want = b.live && !b.dead && !b.frozen;
        scheduleRemove(b.obj);
        retire(b.obj);
        for (PhysicsJoint* j : b.joints)
            markJoint(j);
        listsDirty = true;
        if (!want) return;
        std::vector<PhysicsCollider*> parts;
        collectParts(b, b.comp->entity(), parts);
        for (PhysicsCollider* c : parts)
            placeInBody(*c, b);
        if (!b.comSet) {
            Vector3 sum;
            float total = 0.0f;
            for (PhysicsCollider* c : parts) {
                float w = std::max(c->volume, 1.0e-6f);
                sum += c->bodyPos * w;
                total += w;
            }
            b.com = total > 0.0f ? sum / total : Vector3::zero();
        }
        b.obj.parts = parts;
        for (PhysicsCollider* c : parts)
            noteRecheck(c);
        btCollisionShape* shape = nullptr;
        bool bare = parts.size() == 1 && (parts[0]->bodyPos - b.com).sqrMagnitude() < 1e-10f &&
                    std::fabs(std::fabs(parts[0]->bodyRot.w) - 1.0f) < 1e-6f;
        if (parts.empty()) {
            // No collider: it still falls, as a point that touches nothing.
            static btSphereShape point(0.05f);
            shape = &point;
        } else if (bare) {
            shape = parts[0]->shape.get();
        } else {
            b.obj.compound =
                std::make_unique<btCompoundShape>(true, static_cast<int>(parts.size()));
            for (PhysicsCollider* c : parts)
                b.obj.compound->addChildShape(makeTransform(c->bodyPos - b.com, c->bodyRot),
                                              c->shape.get());
            shape = b.obj.compound.get();
        }
        btRigidBody& body = *b.obj.bt;
        body.setCollisionShape(shape);
        applyBodySettings(b);
        btTransform t = bodyWorld(b);
        body.setWorldTransform(t);
        body.setInterpolationWorldTransform(t);
        b.obj.motion->setWorldTransform(t);
        b.seenVersion = b.comp->transform().version();
        for (PhysicsCollider* c : parts)
            c->seenVersion = c->comp->transform().version();
        scheduleAdd(b.obj);
    }

    void processJoint(PhysicsJoint& j) {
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
        // A connected body that is gone leaves the joint broken, not pinned to the world.
        if (!a || (jc.connectedBody_.wasSet() && !b) || a == b) return;
        a->joints.push_back(&j);
        j.a = a;
        if (b) {
            b->joints.push_back(&j);
            j.b = b;
        }
        bool aIn = a->obj.inWorld || a->obj.queued;
        bool bIn = !b || b->obj.inWorld || b->obj.queued;
        if (!aIn || !bIn) return;
        const Transform& ta = a->comp->transform();
        btTransform entA = makeTransform(ta.position(), ta.rotation());
        if (!j.framesKnown) {
            Vector3 axis =
                jc.axis_.sqrMagnitude() > 1e-12f ? jc.axis_.normalized() : Vector3::right();
            // Hinges turn about the frame's Z axis, cone-twists twist about its X axis.
            bool hinge = dynamic_cast<HingeJoint*>(&jc) != nullptr;
            Quaternion r =
                Quaternion::fromToRotation(hinge ? Vector3::forward() : Vector3::right(), axis);
            Vector3 anchorBody = Quaternion::inverse(ta.rotation()) *
                                 (ta.transformPoint(jc.anchor_) - ta.position());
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

    void flush() {
        if (!hasPending() && toRemove.empty() && toAdd.empty() && !anyDead) return;
        // Colliders first (they may mark bodies), then bodies (they mark their joints).
        while (hasPending()) {
            auto cols = std::move(dirtyColliders);
            dirtyColliders.clear();
            for (PhysicsCollider* c : cols)
                processCollider(*c);
            auto bods = std::move(dirtyBodies);
            dirtyBodies.clear();
            for (PhysicsBody* b : bods)
                processBody(*b);
            if (!dirtyColliders.empty() || !dirtyBodies.empty()) continue;
            auto js = std::move(dirtyJoints);
            dirtyJoints.clear();
            // Joint constraints go before any body they hold leaves the world.
            for (PhysicsJoint* j : js)
                processJoint(*j);
        }
        runRemovals();
        runAdditions();
        for (auto& j : joints)
            if (j->pendingAdd && j->c) {
                world.addConstraint(j->c.get(), true);
                j->inWorld = true;
                j->pendingAdd = false;
            }
        if (anyDead) freeDead();
        if (listsDirty) rebuildLists();
    }

    void unlinkPartners(PhysicsCollider& c) {
        for (const Partner& p : c.partners)
            std::erase_if(p.other->partners, [&](const Partner& q) { return q.other == &c; });
        c.partners.clear();
    }

    void freeDead() {
        anyDead = false;
        std::erase_if(recheck, [](PhysicsCollider* c) { return c->dead; });
        std::erase_if(joints, [](const std::unique_ptr<PhysicsJoint>& j) { return j->dead; });
        std::erase_if(bodies, [](const std::unique_ptr<PhysicsBody>& b) { return b->dead; });
        std::erase_if(colliders, [this](const std::unique_ptr<PhysicsCollider>& c) {
            if (!c->dead) return false;
            unlinkPartners(*c);
            return true;
        });
        listsDirty = true;
    }

    void rebuildLists() {
        listsDirty = false;
        dynamic.clear();
        kinematic.clear();
        movable.clear();
        followers.clear();
        awake.clear();
        for (auto& b : bodies) {
            if (!b->obj.inWorld) continue;
            (b->comp->isKinematic_ ? kinematic : dynamic).push_back(b.get());
        }
        for (auto& c : colliders)
            if (c->own.inWorld) {
                movable.push_back(c.get());
                if (c->follows) followers.push_back(c.get());
            }
    }

    // --- stepping ---
    void syncBeforeStep(float dt) {
        for (PhysicsBody* b : kinematic) {
            btRigidBody& body = *b->obj.bt;
            const Transform& t = b->comp->transform();
            b->preVelocity = btVector3(0, 0, 0);
            if (t.version() == b->seenVersion) continue;
            b->seenVersion = t.version();
            Vector3 p = t.position();
            Quaternion r = t.rotation();
            if (!p.isFinite() || !r.isFinite()) {
                Log::warning("physics: kinematic body " + nameOf(*b->comp) +
                             " was moved to a non-finite place; ignored");
                continue;
            }
            checkScale(*b);
            btTransform target = bodyWorld(*b);
            b->preVelocity = (target.getOrigin() - body.getWorldTransform().getOrigin()) / dt;
            b->obj.motion->setWorldTransform(target);
        }
        for (PhysicsBody* b : dynamic) {
            btRigidBody& body = *b->obj.bt;
            const Transform& t = b->comp->transform();
            if (t.version() != b->seenVersion) {
                b->seenVersion = t.version();
                if (!t.position().isFinite() || !t.rotation().isFinite()) {
                    Log::warning("physics: body " + nameOf(*b->comp) +
                                 " was moved to a non-finite place; ignored");
                } else {
                    // Moved by the game: teleport.
                    checkScale(*b);
                    btTransform target = bodyWorld(*b);
                    body.setWorldTransform(target);
                    body.setInterpolationWorldTransform(target);
                    b->obj.motion->setWorldTransform(target);
                    body.activate(true);
                }
            }
            b->preVelocity = body.isActive() ? body.getLinearVelocity() : btVector3(0, 0, 0);
        }
        for (PhysicsCollider* c : movable) {
            if (c->follows) continue;
            const Transform& t = c->comp->transform();
            if (t.version() == c->seenVersion) continue;
            c->seenVersion = t.version();
            if (!(t.lossyScale() == c->builtScale)) {
                markCollider(c);
                continue;
            }
            if (!t.position().isFinite() || !t.rotation().isFinite()) continue;
            c->own.bt->setWorldTransform(colliderWorld(*c->comp));
            world.updateSingleAabb(c->own.bt.get());
        }
    }

    // Child colliders moved or rescaled relative to their body: rebuild the body's shape.
    void checkScale(PhysicsBody& b) {
        for (PhysicsCollider* c : b.obj.parts)
            if (!(c->comp->transform().lossyScale() == c->builtScale)) markCollider(c);
        for (PhysicsCollider* c : b.triggers)
            if (!(c->comp->transform().lossyScale() == c->builtScale)) markCollider(c);
    }

    void writeBack() {
        awake.clear();
        for (PhysicsBody* b : dynamic) {
            btRigidBody& body = *b->obj.bt;
            bool active = body.isActive();
            if (active) awake.push_back(b);
            if (!active && !b->wasActive) continue;
            b->wasActive = active;
            const btTransform& t = body.getWorldTransform();
            const btVector3& o = t.getOrigin();
            if (!finite(o) || !finite(body.getLinearVelocity()) ||
                !finite(body.getAngularVelocity()) || std::fabs(o.x()) > kWorldLimit ||
                std::fabs(o.y()) > kWorldLimit || std::fabs(o.z()) > kWorldLimit) {
                Log::error("physics: body " + nameOf(*b->comp) +
                           " went non-finite or too far away; removed from the simulation");
                b->frozen = true;
                markBody(b);
                continue;
            }
            Quaternion r = sbq(t.getRotation());
            Vector3 p = sbv(o) - r * b->com;
            Transform& tr = b->comp->transform();
            tr.setPositionAndRotation(p, r);
            b->seenVersion = tr.version();
            for (PhysicsCollider* c : b->obj.parts)
                c->seenVersion = c->comp->transform().version();
            for (PhysicsCollider* c : b->triggers) {
                c->own.bt->setWorldTransform(t * makeTransform(c->bodyPos - b->com, c->bodyRot));
                c->seenVersion = c->comp->transform().version();
            }
        }
        for (PhysicsBody* b : kinematic)
            for (PhysicsCollider* c : b->triggers)
                c->own.bt->setWorldTransform(b->obj.bt->getWorldTransform() *
                                             makeTransform(c->bodyPos - b->com, c->bodyRot));
    }

    static PhysicsObject* objectOf(const btCollisionObject* o) {
        return static_cast<PhysicsObject*>(o->getUserPointer());
    }
    static bool moving(const btCollisionObject* o) { return !o->isStaticObject() && o->isActive(); }

    static PhysicsObject* holder(PhysicsCollider* c) { return c->owner ? &c->owner->obj : &c->own; }

    // New touching pairs since the last step become events, in the order the manifolds list them.
    void findContacts(std::vector<PendingEvent>& events) {
        ++stamp;
        // Only a moving side makes a pair worth looking at; in a sleeping world none is.
        bool anyMoving = !awake.empty() || !kinematic.empty() || !followers.empty();
        int n = anyMoving ? dispatcher.getNumManifolds() : 0;
        for (int i = 0; i < n; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            int np = m->getNumContacts();
            if (np == 0) continue;
            const btCollisionObject* o0 = m->getBody0();
            const btCollisionObject* o1 = m->getBody1();
            if (!moving(o0) && !moving(o1)) continue;
            PhysicsObject* p0 = objectOf(o0);
            PhysicsObject* p1 = objectOf(o1);
            if (!p0 || !p1) continue;
            noteHeap(o0, p0, o1, p1, m);
            bool perPoint = p0->compound || p1->compound;
            for (int k = 0; k < np; ++k) {
                const btManifoldPoint& pt = m->getContactPoint(k);
                PhysicsCollider* c0 = p0->part(pt.m_index0);
                PhysicsCollider* c1 = p1->part(pt.m_index1);
                if (!c0 || !c1 || c0 == c1) continue;
                if (!perPoint) {
                    // One pair for the whole manifold: any point touching is enough.
                    float best = pt.getDistance();
                    for (int q = 1; q < np; ++q)
                        best = std::min(best, m->getContactPoint(q).getDistance());
                    visitPair(c0, c1, best, m, -1, events);
                    break;
                }
                visitPair(c0, c1, pt.getDistance(), m, k, events);
            }
        }
        expirePairs();
    }

    // Two dynamic bodies (not their triggers) touching: both are heap members.
    void noteHeap(const btCollisionObject* o0, PhysicsObject* p0, const btCollisionObject* o1,
                  PhysicsObject* p1, const btPersistentManifold* m) {
        if (o0->isStaticOrKinematicObject() || o1->isStaticOrKinematicObject()) return;
        if (!p0->body || &p0->body->obj != p0 || !p1->body || &p1->body->obj != p1) return;
        for (int k = 0; k < m->getNumContacts(); ++k)
            if (m->getContactPoint(k).getDistance() <= 0.0f) {
                p0->body->touchStamp = p1->body->touchStamp = stamp;
                return;
            }
    }

    // Before the step: bodies sharing their island get the heap's sleep thresholds (the
    // island sleeps as one), those touching another body their creep damped, lone bodies
    // the strict thresholds; see kCreepSpeed and kHeapSleepSpeed.
    void settleHeaps() {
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
            if (inHeap != b->heapThresholds) {
                b->heapThresholds = inHeap;
                if (inHeap)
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

    void visitPair(PhysicsCollider* c0, PhysicsCollider* c1, float distance,
                   btPersistentManifold* m, int point, std::vector<PendingEvent>& events) {
        bool flip = c1->serial < c0->serial;
        PhysicsCollider* a = flip ? c1 : c0;
        PhysicsCollider* b = flip ? c0 : c1;
        for (Partner& p : a->partners)
            if (p.other == b) {
                p.stamp = stamp;
                return;
            }
        if (distance > 0.0f) return;
        if (a->dead || b->dead || !a->live || !b->live) return;
        a->partners.push_back({b, stamp});
        b->partners.push_back({a, 0});
        PendingEvent ev;
        ev.trigger = a->comp->isTrigger_ || b->comp->isTrigger_;
        ev.a = a->comp;
        ev.b = b->comp;
        PhysicsBody* ba = a->owner ? a->owner : a->follows;
        PhysicsBody* bb = b->owner ? b->owner : b->follows;
        if (ba) ev.bodyA = ba->comp;
        if (bb) ev.bodyB = bb->comp;
        ev.velA = ba ? sbv(ba->preVelocity) : Vector3::zero();
        ev.velB = bb ? sbv(bb->preVelocity) : Vector3::zero();
        if (ev.trigger) {
            // Something entering a trigger wakes the bodies on both sides.
            if (ba) ba->obj.bt->activate(true);
            if (bb) bb->obj.bt->activate(true);
        } else {
            for (int k = 0; k < m->getNumContacts(); ++k) {
                if (point >= 0 && k != point) continue;
                const btManifoldPoint& pt = m->getContactPoint(k);
                if (pt.getDistance() > 0.0f) continue;
                Vector3 normal = sbv(pt.m_normalWorldOnB);
                ev.contacts.push_back(
                    {sbv(pt.getPositionWorldOnB()), flip ? -normal : normal, pt.getDistance()});
            }
        }
        events.push_back(std::move(ev));
    }

    // A pair missed this step ends when either side moves or left the world; pairs between
    // sleeping bodies stay as they were. Only colliders that could end a pair are looked at:
    // those of moving objects and those whose objects changed.
    void expirePairs() {
        for (PhysicsBody* b : awake)
            expireAround(*b);
        for (PhysicsBody* b : kinematic)
            expireAround(*b);
        for (PhysicsCollider* c : followers)
            expireFrom(*c);
        for (PhysicsCollider* c : recheck) {
            c->recheck = false;
            expireFrom(*c);
        }
        recheck.clear();
    }

    void expireAround(PhysicsBody& b) {
        for (PhysicsCollider* c : b.obj.parts)
            expireFrom(*c);
        for (PhysicsCollider* c : b.triggers)
            expireFrom(*c);
    }

    static void dropPartner(PhysicsCollider& c, const PhysicsCollider* other) {
        for (size_t i = 0; i < c.partners.size(); ++i)
            if (c.partners[i].other == other) {
                c.partners[i] = c.partners.back();
                c.partners.pop_back();
                return;
            }
    }

    void expireFrom(PhysicsCollider& c) {
        if (c.checkedStamp == stamp) return;
        c.checkedStamp = stamp;
        for (size_t i = 0; i < c.partners.size();) {
            PhysicsCollider* other = c.partners[i].other;
            // The stamp lives on the lower serial's side.
            uint64_t seen = c.partners[i].stamp;
            if (seen == 0)
                for (const Partner& q : other->partners)
                    if (q.other == &c) seen = q.stamp;
            if (seen == stamp) {
                ++i;
                continue;
            }
            PhysicsObject* ha = holder(&c);
            PhysicsObject* hb = holder(other);
            bool gone = !ha->inWorld || !hb->inWorld || c.dead || other->dead;
            if (!gone && !moving(ha->bt.get()) && !moving(hb->bt.get())) {
                ++i;
                continue;
            }
            dropPartner(*other, &c);
            c.partners[i] = c.partners.back();
            c.partners.pop_back();
        }
    }

    static void deliver(const PendingEvent& ev) {
        auto side = [&](const Ref<Collider>& self, const Ref<RigidBody>& selfBody,
                        const Ref<Collider>& other, const Ref<RigidBody>& otherBody,
                        Vector3 selfVel, Vector3 otherVel, bool flipNormals) {
            Collider* me = self.get();
            Collider* them = other.get();
            if (!me || !them) return;
            std::vector<Ref<Component>> targets;
            for (const auto& c : me->entity().components())
                targets.push_back(c.get());
            if (RigidBody* rb = selfBody.get(); rb && &rb->entity() != &me->entity())
                for (const auto& c : rb->entity().components())
                    targets.push_back(c.get());
            Collision col;
            if (!ev.trigger) {
                col.collider = them;
                col.rigidbody = otherBody.get();
                col.entity = &them->entity();
                col.relativeVelocity = otherVel - selfVel;
                col.contacts = ev.contacts;
                if (flipNormals)
                    for (auto& p : col.contacts)
                        p.normal = -p.normal;
            }
            for (auto& t : targets) {
                Component* c = t.get();
                // Handlers may have switched things off or destroyed them in the meantime.
                if (!c || !other.get()) continue;
                if (ev.trigger)
                    c->onTriggerEnter(*other.get());
                else {
                    col.collider = other.get();
                    col.rigidbody = otherBody.get();
                    c->onCollisionEnter(col);
                }
            }
        };
        side(ev.a, ev.bodyA, ev.b, ev.bodyB, ev.velA, ev.velB, false);
        side(ev.b, ev.bodyB, ev.a, ev.bodyA, ev.velB, ev.velA, true);
    }
};

// ---------------------------------------------------------------------------------------
// Module

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld* PhysicsWorld::of(const World& world) {
    return world.module<PhysicsWorld>();
}

Vector3 PhysicsWorld::gravity() const {
    return sbv(impl_->world.getGravity());
}

void PhysicsWorld::setGravity(Vector3 g) {
    if (!g.isFinite()) {
        Log::warning("physics: non-finite gravity ignored");
        return;
    }
    impl_->world.setGravity(bt(g));
    for (auto& b : impl_->bodies)
        if (b->comp->useGravity_) {
            b->obj.bt->setGravity(bt(g));
            b->obj.bt->activate(true);
        }
}

void PhysicsWorld::flush() {
    impl_->flush();
}

void PhysicsWorld::fixedStep(World&, float dt) {
    Impl& m = *impl_;
    m.flush();
    m.syncBeforeStep(dt);
    m.flush();
    m.settleHeaps();
    m.world.stepSimulation(dt, 0, dt);
    m.writeBack();
    std::vector<PendingEvent> events;
    m.findContacts(events);
    for (const PendingEvent& ev : events)
        Impl::deliver(ev);
}

void PhysicsWorld::endFrame(World&) {
    impl_->flush();
}

void PhysicsWorld::sceneUnloading(World&) {
    impl_->flush();
}

int PhysicsWorld::bodyCount() const {
    return static_cast<int>(impl_->dynamic.size() + impl_->kinematic.size());
}

int PhysicsWorld::awakeBodyCount() const {
    int n = 0;
    for (PhysicsBody* b : impl_->dynamic)
        if (b->obj.bt->isActive()) ++n;
    return n;
}

uint64_t PhysicsWorld::stateHash() const {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](float f) {
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        h = (h ^ bits) * 1099511628211ull;
    };
    for (auto& b : impl_->bodies) {
        if (!b->obj.inWorld) continue;
        const btRigidBody& r = *b->obj.bt;
        const btTransform& t = r.getWorldTransform();
        for (int i = 0; i < 3; ++i) {
            mix(t.getOrigin()[i]);
            mix(r.getLinearVelocity()[i]);
            mix(r.getAngularVelocity()[i]);
        }
        btQuaternion q = t.getRotation();
        mix(q.x());
        mix(q.y());
        mix(q.z());
        mix(q.w());
    }
    return h;
}

// --- backend side of the components ---

PhysicsBody* PhysicsWorld::createBody(RigidBody& rb) {
    auto b = std::make_unique<PhysicsBody>();
    b->comp = &rb;
    b->obj.motion = std::make_unique<btDefaultMotionState>();
    btRigidBody::btRigidBodyConstructionInfo info(std::max(rb.mass_, 1.0e-4f), b->obj.motion.get(),
                                                  nullptr);
    info.m_linearSleepingThreshold = kLoneSleepSpeed;
    info.m_angularSleepingThreshold = kLoneSleepSpin;
    b->obj.bt = std::make_unique<btRigidBody>(info);
    b->obj.bt->setUserPointer(&b->obj);
    b->obj.body = b.get();
    PhysicsBody* raw = b.get();
    impl_->bodies.push_back(std::move(b));
    return raw;
}

void PhysicsWorld::setBodyLive(PhysicsBody* b, bool live) {
    if (!b || b->live == live) return;
    b->live = live;
    impl_->markBody(b);
    impl_->markSubtreeColliders(b->comp->entity());
}

void PhysicsWorld::destroyBody(PhysicsBody* b) {
    if (!b) return;
    b->live = false;
    b->dead = true;
    impl_->anyDead = true;
    impl_->markBody(b);
    impl_->markSubtreeColliders(b->comp->entity());
    // Nothing may reach the component from here on.
    for (PhysicsCollider* c : b->obj.parts)
        c->owner = nullptr;
    for (PhysicsCollider* c : b->triggers)
        c->follows = nullptr;
    b->obj.parts.clear();
    b->triggers.clear();
}

PhysicsCollider* PhysicsWorld::createCollider(Collider& c) {
    auto r = std::make_unique<PhysicsCollider>();
    r->comp = &c;
    r->serial = impl_->nextSerial++;
    r->initialScale = c.transform().lossyScale();
    r->own.body = nullptr;
    PhysicsCollider* raw = r.get();
    impl_->colliders.push_back(std::move(r));
    return raw;
}

void PhysicsWorld::setColliderLive(PhysicsCollider* c, bool live) {
    if (!c || c->live == live) return;
    c->live = live;
    impl_->markCollider(c);
}

void PhysicsWorld::colliderChanged(PhysicsCollider* c) {
    if (c) impl_->markCollider(c);
}

void PhysicsWorld::destroyCollider(PhysicsCollider* c) {
    if (!c) return;
    c->live = false;
    c->dead = true;
    impl_->anyDead = true;
    impl_->markCollider(c);
}

PhysicsJoint* PhysicsWorld::createJoint(Joint& j) {
    auto r = std::make_unique<PhysicsJoint>();
    r->comp = &j;
    PhysicsJoint* raw = r.get();
    impl_->joints.push_back(std::move(r));
    return raw;
}

void PhysicsWorld::setJointLive(PhysicsJoint* j, bool live) {
    if (!j || j->live == live) return;
    j->live = live;
    impl_->markJoint(j);
}

void PhysicsWorld::jointChanged(PhysicsJoint* j) {
    if (!j) return;
    j->framesKnown = false;
    impl_->markJoint(j);
}

void PhysicsWorld::destroyJoint(PhysicsJoint* j) {
    if (!j) return;
    j->live = false;
    j->dead = true;
    impl_->anyDead = true;
    impl_->markJoint(j);
}

// ---------------------------------------------------------------------------------------
// Queries

namespace {

bool acceptCollider(PhysicsCollider* c, unsigned mask, bool triggers) {
    if (!c || c->dead || !c->live) return false;
    if (!triggers && c->comp->isTrigger()) return false;
    return (mask & Layers::mask(c->comp->entity().layer())) != 0;
}

RaycastHit makeHit(PhysicsCollider* c, Vector3 point, Vector3 normal, float distance) {
    RaycastHit h;
    h.point = point;
    h.normal = normal;
    h.distance = distance;
    h.collider = c->comp;
    h.entity = &c->comp->entity();
    h.rigidbody = h.entity->getComponent<RigidBody>();
    return h;
}

struct RayCollector : btCollisionWorld::RayResultCallback {
    unsigned mask;
    bool triggers;
    bool closestOnly;
    btVector3 from, to;
    float length;
    std::vector<std::pair<float, RaycastHit>> hits;
    std::vector<uint32_t> serials;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        auto* p = static_cast<PhysicsObject*>(o->getUserPointer());
        return p && !p->parts.empty();
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r,
                             bool normalInWorldSpace) override {
        auto* p = static_cast<PhysicsObject*>(r.m_collisionObject->getUserPointer());
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        PhysicsCollider* c = p->part(child);
        if (!acceptCollider(c, mask, triggers)) return m_closestHitFraction;
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_collisionObject->getWorldTransform().getBasis() *
                                               r.m_hitNormalLocal;
        float f = r.m_hitFraction;
        Vector3 point = sbv(from.lerp(to, f));
        RaycastHit hit = makeHit(c, point, sbv(n.normalized()), f * length);
        // One hit per collider: a mesh reports every triangle it crosses.
        for (size_t i = 0; i < hits.size(); ++i)
            if (serials[i] == c->serial) {
                if (f < hits[i].first) hits[i] = {f, hit};
                return closestOnly ? std::min(m_closestHitFraction, f) : m_closestHitFraction;
            }
        hits.push_back({f, hit});
        serials.push_back(c->serial);
        if (closestOnly) m_closestHitFraction = std::min(m_closestHitFraction, f);
        m_collisionObject = r.m_collisionObject;
        return m_closestHitFraction;
    }
};

}  // namespace

static bool validRay(const Ray& ray, float maxDistance) {
    if (!ray.origin.isFinite() || !ray.direction.isFinite() || std::isnan(maxDistance) ||
        maxDistance <= 0.0f)
        return false;
    return ray.direction.sqrMagnitude() > 1e-12f;
}

std::vector<RaycastHit> PhysicsWorld::raycastAll(const Ray& ray, float maxDistance, unsigned mask,
                                                 bool triggers) {
    if (!validRay(ray, maxDistance)) return {};
    flush();
    float dist = std::min(maxDistance, 2.0f * kWorldLimit);
    RayCollector cb;
    cb.mask = mask;
    cb.triggers = triggers;
    cb.closestOnly = false;
    cb.from = bt(ray.origin);
    cb.to = bt(ray.origin + ray.direction.normalized() * dist);
    cb.length = dist;
    cb.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    impl_->world.rayTest(cb.from, cb.to, cb);
    std::vector<std::pair<std::pair<float, uint32_t>, RaycastHit>> sorted;
    for (size_t i = 0; i < cb.hits.size(); ++i)
        sorted.push_back({{cb.hits[i].first, cb.serials[i]}, cb.hits[i].second});
    std::sort(sorted.begin(), sorted.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<RaycastHit> out;
    for (auto& s : sorted)
        out.push_back(s.second);
    return out;
}

bool PhysicsWorld::raycast(const Ray& ray, float maxDistance, RaycastHit& hit, unsigned mask,
                           bool triggers) {
    if (!validRay(ray, maxDistance)) return false;
    flush();
    float dist = std::min(maxDistance, 2.0f * kWorldLimit);
    RayCollector cb;
    cb.mask = mask;
    cb.triggers = triggers;
    cb.closestOnly = true;
    cb.from = bt(ray.origin);
    cb.to = bt(ray.origin + ray.direction.normalized() * dist);
    cb.length = dist;
    cb.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    impl_->world.rayTest(cb.from, cb.to, cb);
    if (cb.hits.empty()) return false;
    size_t best = 0;
    for (size_t i = 1; i < cb.hits.size(); ++i)
        if (cb.hits[i].first < cb.hits[best].first ||
            (cb.hits[i].first == cb.hits[best].first && cb.serials[i] < cb.serials[best]))
            best = i;
    hit = cb.hits[best].second;
    return true;
}

std::vector<Collider*> PhysicsWorld::overlapSphere(Vector3 center, float radius, unsigned mask,
                                                   bool triggers) {
    if (!center.isFinite() || !std::isfinite(radius) || radius < 0.0f) return {};
    flush();
    btSphereShape sphere(std::max(radius, 1.0e-4f));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(center)));
    struct Cb : btCollisionWorld::ContactResultCallback {
        const btCollisionObject* probe;
        unsigned mask;
        bool triggers;
        std::vector<PhysicsCollider*> found;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
            auto* p = static_cast<PhysicsObject*>(o->getUserPointer());
            return p && !p->parts.empty();
        }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int,
                                 int i0, const btCollisionObjectWrapper* w1, int, int i1) override {
            // Near pairs are reported too: only touching points count.
            if (cp.getDistance() > 0.0f) return 0;
            bool first = w0->getCollisionObject() == probe;
            const btCollisionObject* o =
                first ? w1->getCollisionObject() : w0->getCollisionObject();
            int index = first ? i1 : i0;
            auto* p = static_cast<PhysicsObject*>(o->getUserPointer());
            PhysicsCollider* c = p ? p->part(index) : nullptr;
            if (!acceptCollider(c, mask, triggers)) return 0;
            if (std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
            return 0;
        }
    } cb;
    cb.probe = &probe;
    cb.mask = mask;
    cb.triggers = triggers;
    impl_->world.contactTest(&probe, cb);
    std::sort(
        cb.found.begin(), cb.found.end(),
        [](const PhysicsCollider* a, const PhysicsCollider* b) { return a->serial < b->serial; });
    std::vector<Collider*> out;
    for (PhysicsCollider* c : cb.found)
        out.push_back(c->comp);
    return out;
}

// ---------------------------------------------------------------------------------------
// RigidBody: the parts that talk to Bullet

namespace {
btRigidBody* btOf(PhysicsBody* b) {
    return b ? b->obj.bt.get() : nullptr;
}

bool guard(Vector3 v, const RigidBody& rb, const char* what) {
    if (v.isFinite()) return true;
    Log::warning(std::string("physics: non-finite ") + what + " on " + nameOf(rb) + " ignored");
    return false;
}
}  // namespace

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
    b->setLinearVelocity(bt(v));
    if (v.sqrMagnitude() > 0.0f) b->activate(true);
}

Vector3 RigidBody::angularVelocity() const {
    btRigidBody* b = btOf(body_);
    return b ? sbv(b->getAngularVelocity()) : Vector3::zero();
}

void RigidBody::setAngularVelocity(Vector3 w) {
    btRigidBody* b = btOf(body_);
    if (!b || !guard(w, *this, "angular velocity")) return;
    b->setAngularVelocity(bt(w));
    if (w.sqrMagnitude() > 0.0f) b->activate(true);
}

Vector3 RigidBody::centerOfMass() const {
    if (!body_) return Vector3::zero();
    if (auto* pw = physics(); pw && body_->dirty) pw->flush();
    return body_->com;
}

void RigidBody::setCenterOfMass(Vector3 local) {
    if (!body_ || !guard(local, *this, "centre of mass")) return;
    body_->com = local;
    body_->comSet = true;
    pushSettings();
}

void RigidBody::resetCenterOfMass() {
    if (!body_) return;
    body_->comSet = false;
    pushSettings();
}

Vector3 RigidBody::worldCenterOfMass() const {
    return transform().position() + transform().rotation() * centerOfMass();
}

namespace {
// Brings a body that was just made up to date, so forces meet its real shape and mass.
btRigidBody* readyBody(RigidBody& rb, PhysicsBody* b, PhysicsWorld* pw) {
    if (!b || b->dead) return nullptr;
    if (pw && b->dirty) pw->flush();
    if (rb.isKinematic() || b->frozen) return nullptr;
    return b->obj.bt.get();
}
}  // namespace

void RigidBody::addForce(Vector3 force, ForceMode mode) {
    if (!guard(force, *this, "force")) return;
    btRigidBody* b = readyBody(*this, body_, physics());
    if (!b) return;
    btVector3 f = bt(force);
    switch (mode) {
        case ForceMode::Force:
            b->applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            b->applyCentralForce(f / b->getInvMass());
            break;
        case ForceMode::Impulse:
            b->applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            b->setLinearVelocity(b->getLinearVelocity() + f * b->getLinearFactor());
            break;
    }
    b->activate(true);
}

void RigidBody::addTorque(Vector3 torque, ForceMode mode) {
    if (!guard(torque, *this, "torque")) return;
    btRigidBody* b = readyBody(*this, body_, physics());
    if (!b) return;
    btVector3 t = bt(torque);
    switch (mode) {
        case ForceMode::Force:
            b->applyTorque(t);
            break;
        case ForceMode::Acceleration: {
            // Inertia ignored: the torque that gives this angular acceleration.
            btVector3 inv = b->getInvInertiaDiagLocal();
            btVector3 local = t * b->getWorldTransform().getBasis();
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
    b->activate(true);
}

void RigidBody::addForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode) {
    if (!guard(force, *this, "force") || !guard(worldPoint, *this, "force position")) return;
    btRigidBody* b = readyBody(*this, body_, physics());
    if (!b) return;
    btVector3 f = bt(force);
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
            b->applyImpulse(f / b->getInvMass(), rel);
            break;
    }
    b->activate(true);
}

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
    if (!readyBody(*this, body_, physics()) || radius <= 0.0f) return;
    Vector3 at = closestPoint(center);
    float d = Vector3::distance(at, center);
    if (d >= radius) return;
    float magnitude = force * (1.0f - d / radius);
    Vector3 from = center - Vector3::up() * upwardsModifier;
    Vector3 dir = worldCenterOfMass() - from;
    dir = dir.sqrMagnitude() > 1e-12f ? dir.normalized() : Vector3::up();
    addForceAtPosition(dir * magnitude, at, mode);
}

bool RigidBody::isSleeping() const {
    btRigidBody* b = btOf(body_);
    return b && b->getActivationState() == ISLAND_SLEEPING;
}

void RigidBody::sleep() {
    btRigidBody* b = btOf(body_);
    if (!b || isKinematic_) return;
    b->setLinearVelocity(btVector3(0, 0, 0));
    b->setAngularVelocity(btVector3(0, 0, 0));
    b->forceActivationState(ISLAND_SLEEPING);
}

void RigidBody::wakeUp() {
    if (btRigidBody* b = btOf(body_)) b->activate(true);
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
    body_->obj.bt->setLinearVelocity(bt(cloned_->velocity));
    body_->obj.bt->setAngularVelocity(bt(cloned_->angularVelocity));
    cloned_.reset();
}

void RigidBody::dumpState(nlohmann::json& out) const {
    Vector3 v = velocity();
    out["velocity"] = {v.x, v.y, v.z};
    out["isKinematic"] = isKinematic_;
}

}  // namespace sb
