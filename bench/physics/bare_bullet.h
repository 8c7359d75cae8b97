// Plain Bullet beside the engine in the physics benches: a world with Bullet's own defaults
// (or the engine's settings copied by hand), the random pile the benches drop, and a race that
// steps several worlds in turn and times each in thread CPU time.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "bench_random.h"
#include "platform/core/math.h"
#include "thread_time.h"

namespace sb {

struct Spot {
    int kind;  // 0 box, 1 sphere, 2 capsule
    Vector3 pos;
    Quaternion rot;
};

// A heap as players make one: boxes, spheres and capsules dropped at random, non-overlapping
// places and turns in a volume over a 24 x 24 area, as high as the count needs.
inline std::vector<Spot> pileLayout(int n) {
    BenchRandom random{0x9e3779b9u};
    auto next = [&random] { return random.next(); };
    // Bounding spheres of the box, the sphere and the capsule, and a little air between.
    const float reach[] = {0.7f, 0.4f, 0.6f};
    const float area = 24.0f, gap = 0.05f, cell = 1.5f;
    // Random packing fills about a third of the space with bounding spheres.
    const float height = std::max(4.0f, n * 2.6f / (area * area));
    const int cellsXZ = static_cast<int>(area / cell) + 1;
    std::vector<std::vector<int>> grid(cellsXZ * cellsXZ * (static_cast<int>(height / cell) + 2));
    auto cellOf = [&](Vector3 p) {
        int x = static_cast<int>(p.x / cell), y = static_cast<int>((p.y - 1.0f) / cell),
            z = static_cast<int>(p.z / cell);
        return (y * cellsXZ + z) * cellsXZ + x;
    };
    std::vector<Spot> out;
    while (static_cast<int>(out.size()) < n) {
        int kind = static_cast<int>(out.size() % 3);
        Vector3 p{next() * area, 1.0f + next() * height, next() * area};
        int cx = static_cast<int>(p.x / cell), cy = static_cast<int>((p.y - 1.0f) / cell),
            cz = static_cast<int>(p.z / cell);
        bool clear = true;
        for (int y = std::max(cy - 1, 0); clear && y <= cy + 1; ++y)
            for (int z = std::max(cz - 1, 0); clear && z <= std::min(cz + 1, cellsXZ - 1); ++z)
                for (int x = std::max(cx - 1, 0); clear && x <= std::min(cx + 1, cellsXZ - 1);
                     ++x) {
                    size_t c = (static_cast<size_t>(y) * cellsXZ + z) * cellsXZ + x;
                    if (c >= grid.size()) continue;
                    for (int j : grid[c]) {
                        float d = reach[kind] + reach[out[j].kind] + gap;
                        if ((out[j].pos - p).sqrMagnitude() < d * d) {
                            clear = false;
                            break;
                        }
                    }
                }
        if (!clear) continue;
        Vector3 axis{next() - 0.5f, next() - 0.5f, next() - 0.5f};
        if (axis.sqrMagnitude() < 1e-4f) axis = Vector3::up();
        grid[cellOf(p)].push_back(static_cast<int>(out.size()));
        out.push_back({kind, p, Quaternion::angleAxis(next() * 360.0f, axis.normalized())});
    }
    return out;
}

// Bullet keeps a few settings as process globals. Each world below puts its own in place
// before it steps, so none of them rides on what another set.
struct BulletGlobals {
    btScalar deactivationTime;
    CalculateCombinedCallback rollingFriction;
    void apply() const {
        gDeactivationTime = deactivationTime;
        gCalculateCombinedRollingFrictionCallback = rollingFriction;
    }
};
inline const BulletGlobals kBulletDefaults{2.0f,
                                           &btManifoldResult::calculateCombinedRollingFriction};

// --- plain Bullet on the same bodies ---
// `tuned` false: Bullet as its samples set it up, every default left alone.
// `tuned` true: the engine's settings and resting rules, copied by hand.
struct BarePile {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btDefaultMotionState>> motions;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btTypedConstraint>> joints;
    bool tuned;

    // The engine's rolling friction: the pair rolls with the lower one, and only if one of
    // them is round (user index 1 marks spheres and capsules).
    static btScalar rollingFriction(const btCollisionObject* a, const btCollisionObject* b) {
        if (a->getUserIndex2() != 1 && b->getUserIndex2() != 1) return 0.0f;
        return std::min(a->getRollingFriction(), b->getRollingFriction());
    }
    BulletGlobals globals() const {
        return tuned ? BulletGlobals{0.3f, rollingFriction} : kBulletDefaults;
    }

    // `withGround` false: no ground of its own, for a caller that brings a map.
    BarePile(int n, bool tunedSettings, bool withGround = true) : tuned(tunedSettings) {
        world.setGravity({0, -9.81f, 0});
        if (tuned) {
            world.getSolverInfo().m_solverMode |= SOLVER_USE_2_FRICTION_DIRECTIONS;
            world.setForceUpdateAllAabbs(false);
        }
        if (withGround) {
            auto* ground = new btBoxShape({100, 0.5f, 100});
            shapes.emplace_back(ground);
            add(ground, 0, {10, -0.5f, 10}, 0.4f);
        }
        auto* box = new btBoxShape({0.4f, 0.4f, 0.4f});
        auto* sphere = new btSphereShape(0.4f);
        auto* capsule = new btCapsuleShape(0.3f, 0.6f);
        shapes.emplace_back(box);
        shapes.emplace_back(sphere);
        shapes.emplace_back(capsule);
        btCollisionShape* kinds[] = {box, sphere, capsule};
        float ccd[] = {0.4f, 0.4f, 0.3f};
        for (const Spot& s : pileLayout(n))
            add(kinds[s.kind], 1, bt(s.pos), ccd[s.kind], {s.rot.x, s.rot.y, s.rot.z, s.rot.w});
    }
    static btVector3 bt(Vector3 v) { return {v.x, v.y, v.z}; }
    btRigidBody* add(btCollisionShape* shape, float mass, btVector3 pos, float extent,
                     btQuaternion rot = btQuaternion::getIdentity()) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        motions.push_back(std::make_unique<btDefaultMotionState>(btTransform(rot, pos)));
        btRigidBody::btRigidBodyConstructionInfo info(mass, motions.back().get(), shape, inertia);
        if (tuned) {
            info.m_friction = 0.6f;
            info.m_rollingFriction = 0.2f;
            info.m_spinningFriction = 0.2f;
            info.m_linearSleepingThreshold = 0.1f;
            info.m_angularSleepingThreshold = 0.1f;
        }
        bodies.push_back(std::make_unique<btRigidBody>(info));
        btRigidBody* b = bodies.back().get();
        b->setUserIndex(static_cast<int>(bodies.size()) - 1);
        int type = shape->getShapeType();
        b->setUserIndex2(type == SPHERE_SHAPE_PROXYTYPE || type == CAPSULE_SHAPE_PROXYTYPE);
        heapThresholds.push_back(0);
        if (mass > 0 && tuned) {
            b->setDamping(0.0f, 0.0489f);
            b->setCcdMotionThreshold(extent * 0.5f);
            b->setCcdSweptSphereRadius(extent * 0.8f);
        }
        world.addRigidBody(b);
        return b;
    }
    // An 11-capsule ragdoll at `at`, joined as Bullet's own benchmark doll is.
    void addRagdoll(btVector3 at) {
        struct Part {
            btVector3 pos;
            float radius, height;
            int parent;
            bool hinge;
        };
        const Part parts[] = {
            {{0, 1.0f, 0}, 0.15f, 0.5f, -1, false},     {{0, 1.4f, 0}, 0.15f, 0.5f, 0, false},
            {{0, 1.8f, 0}, 0.1f, 0.3f, 1, false},       {{-0.18f, 0.65f, 0}, 0.07f, 0.6f, 0, false},
            {{-0.18f, 0.2f, 0}, 0.05f, 0.5f, 3, true},  {{0.18f, 0.65f, 0}, 0.07f, 0.6f, 0, false},
            {{0.18f, 0.2f, 0}, 0.05f, 0.5f, 5, true},   {{-0.35f, 1.45f, 0}, 0.05f, 0.4f, 1, false},
            {{-0.7f, 1.45f, 0}, 0.04f, 0.35f, 7, true}, {{0.35f, 1.45f, 0}, 0.05f, 0.4f, 1, false},
            {{0.7f, 1.45f, 0}, 0.04f, 0.35f, 9, true}};
        std::vector<btRigidBody*> made;
        for (const Part& p : parts) {
            auto* shape = new btCapsuleShape(p.radius, std::max(p.height - 2 * p.radius, 0.0f));
            shapes.emplace_back(shape);
            made.push_back(add(shape, 1, at + p.pos, p.radius));
            if (p.parent < 0) continue;
            btRigidBody& a = *made.back();
            btRigidBody& b = *made[p.parent];
            // The joint sits where the limb was made, in each body's own frame.
            btTransform fa = btTransform::getIdentity();
            btTransform fb(btQuaternion::getIdentity(), (at + p.pos) - (at + parts[p.parent].pos));
            if (p.hinge)
                joints.push_back(std::make_unique<btHingeConstraint>(a, b, fa, fb));
            else
                joints.push_back(std::make_unique<btConeTwistConstraint>(a, b, fa, fb));
            world.addConstraint(joints.back().get(), true);
        }
    }
    ~BarePile() {
        for (auto& j : joints)
            world.removeConstraint(j.get());
        for (auto& b : bodies)
            world.removeRigidBody(b.get());
    }
    // The engine's heap rule when tuned: bodies sharing their island get the heap's sleep
    // thresholds, those touching another dynamic body in the last step creep damping when
    // slow, the others the strict thresholds.
    std::vector<char> touching, heapThresholds;
    std::vector<int> islandSize;
    void step() {
        globals().apply();
        if (tuned) applyHeapRule();
        world.stepSimulation(0.02f, 0, 0.02f);
        if (tuned) findTouching();
    }
    void applyHeapRule() {
        const float limit = 0.1f * 0.1f;
        islandSize.assign(bodies.size(), 0);
        for (const auto& b : bodies)
            if (b->isActive() && b->getInvMass() > 0 && b->getIslandTag() >= 0)
                ++islandSize[b->getIslandTag()];
        if (touching.empty()) return;
        for (const auto& b : bodies) {
            int i = b->getUserIndex();
            if (!b->isActive() || b->getInvMass() == 0) continue;
            bool inHeap = b->getIslandTag() >= 0 && islandSize[b->getIslandTag()] > 1;
            if (inHeap != static_cast<bool>(heapThresholds[i])) {
                heapThresholds[i] = inHeap;
                if (inHeap)
                    b->setSleepingThresholds(0.8f, 1.0f);
                else
                    b->setSleepingThresholds(0.1f, 0.1f);
            }
            if (!touching[i]) continue;
            if (b->getLinearVelocity().length2() >= limit ||
                b->getAngularVelocity().length2() >= limit)
                continue;
            b->setLinearVelocity(b->getLinearVelocity() * 0.005f);
            b->setAngularVelocity(b->getAngularVelocity() * 0.005f);
        }
    }
    void findTouching() {
        touching.assign(bodies.size(), 0);
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            const btCollisionObject* o0 = m->getBody0();
            const btCollisionObject* o1 = m->getBody1();
            if (o0->isStaticOrKinematicObject() || o1->isStaticOrKinematicObject()) continue;
            if (m->getNumContacts() == 0 || (!o0->isActive() && !o1->isActive())) continue;
            for (int k = 0; k < m->getNumContacts(); ++k)
                if (m->getContactPoint(k).getDistance() <= 0.0f) {
                    touching[o0->getUserIndex()] = touching[o1->getUserIndex()] = 1;
                    break;
                }
        }
    }
    int awakeBodyCount() const {
        int n = 0;
        for (const auto& b : bodies)
            if (b->getInvMass() > 0 && b->isActive()) ++n;
        return n;
    }
};

// Steps several worlds in turn, one step each, timing each one's steps in thread CPU time.
struct Race {
    struct Runner {
        const char* name;
        std::function<void()> step;
        std::function<int()> awake;
        double ms = 0.0;
        int steps = 0;
        double asleepAt = -1.0;  // game seconds of the first step after which none was awake
    };
    std::vector<Runner> runners;
    int stepsDone = 0;

    void run(int steps) {
        for (Runner& r : runners)
            r.ms = 0.0, r.steps = 0;
        for (int i = 0; i < steps; ++i) {
            ++stepsDone;
            for (Runner& r : runners) {
                double t0 = threadMs();
                r.step();
                r.ms += threadMs() - t0;
                ++r.steps;
                if (r.asleepAt < 0 && r.awake() == 0) r.asleepAt = stepsDone * 0.02;
            }
        }
    }
    double msPerStep(size_t i) const { return runners[i].ms / std::max(runners[i].steps, 1); }
};

}  // namespace sb
