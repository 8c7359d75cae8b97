// Per-step cost of the engine's physics against bare Bullet with the same bodies, the
// cost of queries in a settled pile, how fast a pile falls asleep and what a ragdoll
// despawn costs.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/log.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/cone_twist_joint.h"
#include "platform/physics/hinge_joint.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_types.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/sphere_collider.h"
#include "platform/scene/entity.h"
#include "platform/scene/world.h"

namespace sb {
namespace {

using Clock = std::chrono::steady_clock;

struct Spot {
    int kind;  // 0 box, 1 sphere, 2 capsule
    Vector3 pos;
    Quaternion rot;
};

// A heap as players make one: boxes, spheres and capsules dropped at random, non-overlapping
// places and turns in a volume over a 24 x 24 area, as high as the count needs.
std::vector<Spot> pileLayout(int n) {
    uint32_t state = 0x9e3779b9u;
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return (state >> 8) * (1.0f / 16777216.0f);
    };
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

// --- the engine side ---
struct EnginePile {
    std::unique_ptr<World> world;
    PhysicsWorld* physics = nullptr;
    std::vector<RigidBody*> bodies;
    int awakeBodyCount() const { return physics->awakeBodyCount(); }

    explicit EnginePile(int n) {
        registerPhysicsTypes();
        world = std::make_unique<World>();
        physics = &world->addModule<PhysicsWorld>();
        Entity* ground = world->createEntity("Ground");
        ground->transform().setPosition({10, -0.5f, 10});
        ground->addComponent<BoxCollider>()->setSize({200, 1, 200});
        for (const Spot& s : pileLayout(n)) {
            Entity* e = world->createEntity("Body");
            e->transform().setPositionAndRotation(s.pos, s.rot);
            bodies.push_back(e->addComponent<RigidBody>());
            if (s.kind == 0)
                e->addComponent<BoxCollider>()->setSize({0.8f, 0.8f, 0.8f});
            else if (s.kind == 1)
                e->addComponent<SphereCollider>()->setRadius(0.4f);
            else {
                auto* c = e->addComponent<CapsuleCollider>();
                c->setRadius(0.3f);
                c->setHeight(1.2f);
            }
        }
        physics->flush();
    }
    void step() { physics->fixedStep(*world, 0.02f); }
};

// --- bare Bullet with the same bodies and settings ---
struct BarePile {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btDefaultMotionState>> motions;
    std::vector<std::unique_ptr<btRigidBody>> bodies;

    // The engine's rule for a pair's rolling friction, also one of Bullet's globals.
    static btScalar rollingFriction(const btCollisionObject* a, const btCollisionObject* b) {
        return std::min(a->getRollingFriction(), b->getRollingFriction());
    }

    explicit BarePile(int n) {
        gCalculateCombinedRollingFrictionCallback = rollingFriction;
        world.setGravity({0, -9.81f, 0});
        world.getDispatchInfo().m_deterministicOverlappingPairs = true;
        world.getSolverInfo().m_solverMode |= SOLVER_USE_2_FRICTION_DIRECTIONS;
        world.setForceUpdateAllAabbs(false);
        auto* ground = new btBoxShape({100, 0.5f, 100});
        shapes.emplace_back(ground);
        add(ground, 0, {10, -0.5f, 10}, 0.4f);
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
    void add(btCollisionShape* shape, float mass, btVector3 pos, float extent,
             btQuaternion rot = btQuaternion::getIdentity()) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        motions.push_back(std::make_unique<btDefaultMotionState>(btTransform(rot, pos)));
        btRigidBody::btRigidBodyConstructionInfo info(mass, motions.back().get(), shape, inertia);
        info.m_friction = 0.6f;
        info.m_rollingFriction = 0.2f;
        info.m_spinningFriction = 0.2f;
        info.m_linearSleepingThreshold = 0.1f;
        info.m_angularSleepingThreshold = 0.1f;
        bodies.push_back(std::make_unique<btRigidBody>(info));
        btRigidBody* b = bodies.back().get();
        b->setUserIndex(static_cast<int>(bodies.size()) - 1);
        heapThresholds.push_back(0);
        if (mass > 0) {
            b->setDamping(0.0f, 0.0489f);
            b->setCcdMotionThreshold(extent * 0.5f);
            b->setCcdSweptSphereRadius(extent * 0.8f);
        }
        world.addRigidBody(b);
    }
    // The engine's heap rule: bodies sharing their island get the heap's sleep thresholds,
    // those touching another dynamic body in the last step creep damping when slow, the
    // others the strict thresholds. Its quiet time to sleep is Bullet's global, so it holds
    // here too.
    std::vector<char> touching, heapThresholds;
    std::vector<int> islandSize;
    void step() {
        const float limit = 0.1f * 0.1f;
        islandSize.assign(bodies.size(), 0);
        for (const auto& b : bodies)
            if (b->isActive() && b->getInvMass() > 0 && b->getIslandTag() >= 0)
                ++islandSize[b->getIslandTag()];
        if (!touching.empty())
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
        world.stepSimulation(0.02f, 0, 0.02f);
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

// Game seconds until no body is awake, or -1 when that does not happen within `steps`.
template <class P>
double stepsUntilAsleep(P& pile, int& stepsDone, int steps) {
    for (int i = 0; i < steps; ++i) {
        pile.step();
        ++stepsDone;
        if (pile.awakeBodyCount() == 0) return stepsDone * 0.02;
    }
    return -1.0;
}

template <class A, class B>
void interleaved(A& a, B& b, int steps, double& aMs, double& bMs) {
    aMs = bMs = 0;
    for (int i = 0; i < steps; ++i) {
        auto t0 = Clock::now();
        a.step();
        auto t1 = Clock::now();
        b.step();
        auto t2 = Clock::now();
        aMs += std::chrono::duration<double, std::milli>(t1 - t0).count();
        bMs += std::chrono::duration<double, std::milli>(t2 - t1).count();
    }
    aMs /= steps;
    bMs /= steps;
}

// Falling and piling up: the first three seconds after the drop, then the settled pile.
void BM_PileEngineVsBareBullet(benchmark::State& state) {
    Log::setEchoToStderr(false);
    int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        EnginePile engine(n);
        BarePile bare(n);
        double e = 0, b = 0;
        interleaved(engine, bare, 150, e, b);
        state.counters["falling_engine_ms"] = e;
        state.counters["falling_bare_ms"] = b;
        state.counters["falling_ratio"] = e / b;
        // Until ten seconds of game time since the drop.
        interleaved(engine, bare, 350, e, b);
        state.counters["awake_after_10s"] = engine.physics->awakeBodyCount();
        state.counters["bare_awake_after_10s"] = bare.awakeBodyCount();
        interleaved(engine, bare, 100, e, b);
        state.counters["settled_engine_ms"] = e;
        state.counters["settled_bare_ms"] = b;
        state.counters["settled_ratio"] = e / b;
    }
}

// Game seconds from the drop until the whole 2,000 body pile sleeps, looked at up to 20 s.
void BM_TimeToSleepPile2000(benchmark::State& state) {
    Log::setEchoToStderr(false);
    for (auto _ : state) {
        EnginePile engine(2000);
        BarePile bare(2000);
        int engineSteps = 0, bareSteps = 0;
        state.counters["engine_s"] = stepsUntilAsleep(engine, engineSteps, 1000);
        state.counters["bare_s"] = stepsUntilAsleep(bare, bareSteps, 1000);
        state.counters["engine_awake_at_end"] = engine.physics->awakeBodyCount();
    }
}
BENCHMARK(BM_TimeToSleepPile2000)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_PileEngineVsBareBullet)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

EnginePile& settledPile() {
    static EnginePile* pile = [] {
        Log::setEchoToStderr(false);
        auto* p = new EnginePile(2000);
        for (int i = 0; i < 500; ++i)
            p->step();
        return p;
    }();
    return *pile;
}

void BM_RayPickSettledPile2000(benchmark::State& state) {
    EnginePile& pile = settledPile();
    int i = 0;
    for (auto _ : state) {
        Ray ray{{(i % 20) * 1.1f, 30, (i / 20 % 20) * 1.1f}, {0.1f, -1, 0.05f}};
        RaycastHit hit;
        benchmark::DoNotOptimize(
            Physics::raycast(*pile.world, Ray{ray.origin, ray.direction.normalized()}, 100, hit));
        ++i;
    }
}
BENCHMARK(BM_RayPickSettledPile2000)->Unit(benchmark::kMicrosecond);

void BM_OverlapSphereR5SettledPile2000(benchmark::State& state) {
    EnginePile& pile = settledPile();
    int i = 0;
    size_t found = 0;
    for (auto _ : state) {
        auto hits = Physics::overlapSphere(*pile.world,
                                           {5.0f + (i % 10), 1.0f, 5.0f + (i / 10 % 10)}, 5.0f);
        found = hits.size();
        benchmark::DoNotOptimize(found);
        ++i;
    }
    state.counters["colliders_found"] = static_cast<double>(found);
}
BENCHMARK(BM_OverlapSphereR5SettledPile2000)->Unit(benchmark::kMicrosecond);

// An 11-capsule ragdoll joined by hinges and cone-twists, like Bullet's own benchmark doll.
Entity* makeRagdoll(World& w, Vector3 at) {
    Entity* root = w.createEntity("Ragdoll");
    root->transform().setPosition(at);
    struct Part {
        const char* name;
        Vector3 pos;
        float radius, height;
        int parent;
        bool hinge;
    };
    const Part parts[] = {{"Pelvis", {0, 1.0f, 0}, 0.15f, 0.5f, -1, false},
                          {"Spine", {0, 1.4f, 0}, 0.15f, 0.5f, 0, false},
                          {"Head", {0, 1.8f, 0}, 0.1f, 0.3f, 1, false},
                          {"LeftUpperLeg", {-0.18f, 0.65f, 0}, 0.07f, 0.6f, 0, false},
                          {"LeftLowerLeg", {-0.18f, 0.2f, 0}, 0.05f, 0.5f, 3, true},
                          {"RightUpperLeg", {0.18f, 0.65f, 0}, 0.07f, 0.6f, 0, false},
                          {"RightLowerLeg", {0.18f, 0.2f, 0}, 0.05f, 0.5f, 5, true},
                          {"LeftUpperArm", {-0.35f, 1.45f, 0}, 0.05f, 0.4f, 1, false},
                          {"LeftLowerArm", {-0.7f, 1.45f, 0}, 0.04f, 0.35f, 7, true},
                          {"RightUpperArm", {0.35f, 1.45f, 0}, 0.05f, 0.4f, 1, false},
                          {"RightLowerArm", {0.7f, 1.45f, 0}, 0.04f, 0.35f, 9, true}};
    std::vector<RigidBody*> bodies;
    for (const Part& p : parts) {
        Entity* e = w.createEntity(p.name, root);
        e->transform().setLocalPosition(p.pos);
        auto* rb = e->addComponent<RigidBody>();
        auto* c = e->addComponent<CapsuleCollider>();
        c->setRadius(p.radius);
        c->setHeight(p.height);
        if (p.parent >= 0) {
            Joint* j = p.hinge ? static_cast<Joint*>(e->addComponent<HingeJoint>())
                               : static_cast<Joint*>(e->addComponent<ConeTwistJoint>());
            j->setConnectedBody(bodies[p.parent]);
        }
        bodies.push_back(rb);
    }
    return root;
}

void BM_RagdollDespawnAt4000(benchmark::State& state) {
    Log::setEchoToStderr(false);
    EnginePile pile(4000);
    for (int i = 0; i < 100; ++i)
        pile.step();
    std::vector<Entity*> dolls;
    for (int i = 0; i < 16; ++i)
        dolls.push_back(makeRagdoll(*pile.world, {-10.0f - i * 2.0f, 0, -5}));
    for (int i = 0; i < 10; ++i)
        pile.step();
    size_t next = 0;
    for (auto _ : state) {
        if (next == dolls.size()) {
            state.SkipWithError("out of ragdolls");
            break;
        }
        pile.world->destroy(dolls[next++]);
        // A frame with no fixed step: the destroy and the batched removal at its end.
        pile.world->frame(0.0f);
    }
    state.counters["bodies_left"] = pile.physics->bodyCount();
}
BENCHMARK(BM_RagdollDespawnAt4000)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sb

BENCHMARK_MAIN();
