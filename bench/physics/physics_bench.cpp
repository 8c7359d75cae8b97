// The engine's physics side by side with plain Bullet in one process, on the same bodies:
// Bullet with its own defaults, and Bullet carrying the engine's settings and rules. Piles
// of 500 to 4,000 mixed bodies colliding and settled, time to sleep and awake counts; the
// game's load of 2,000 props and 10 ragdolls; what a spawn and a despawn cost; queries.
// Run pinned to one core with repetitions, e.g.
//   taskset -c 2 bench_physics --benchmark_repetitions=3 --benchmark_report_aggregates_only
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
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
#include "support/chain_ragdoll.h"
#include "thread_time.h"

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

    explicit EnginePile(int n, int threads = 1) {
        registerPhysicsTypes();
        world = std::make_unique<World>();
        physics = &world->addModule<PhysicsWorld>(threads);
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
const BulletGlobals kBulletDefaults{2.0f, &btManifoldResult::calculateCombinedRollingFriction};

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

    BarePile(int n, bool tunedSettings) : tuned(tunedSettings) {
        world.setGravity({0, -9.81f, 0});
        if (tuned) {
            world.getSolverInfo().m_solverMode |= SOLVER_USE_2_FRICTION_DIRECTIONS;
            world.setForceUpdateAllAabbs(false);
        }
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

// A mixed pile dropped and left alone: the engine, Bullet with its defaults and Bullet with
// the engine's settings, stepped in turn. Colliding: the first three seconds after the drop;
// settled: the two seconds after ten.
void BM_PileEngineVsBullet(benchmark::State& state) {
    Log::setEchoToStderr(false);
    int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        EnginePile engine(n);
        BarePile plain(n, false);
        BarePile tuned(n, true);
        Race race;
        race.runners.push_back(
            {"engine", [&] { engine.step(); }, [&] { return engine.awakeBodyCount(); }});
        race.runners.push_back(
            {"bullet_default", [&] { plain.step(); }, [&] { return plain.awakeBodyCount(); }});
        race.runners.push_back(
            {"bullet_tuned", [&] { tuned.step(); }, [&] { return tuned.awakeBodyCount(); }});
        race.run(150);
        double falling[3];
        for (size_t i = 0; i < 3; ++i)
            falling[i] = race.msPerStep(i);
        race.run(350);
        for (const auto& r : race.runners)
            state.counters[std::string(r.name) + "_awake_10s"] = r.awake();
        race.run(100);
        for (size_t i = 0; i < 3; ++i) {
            std::string name = race.runners[i].name;
            state.counters[name + "_colliding_ms"] = falling[i];
            state.counters[name + "_settled_ms"] = race.msPerStep(i);
            state.counters[name + "_asleep_s"] = race.runners[i].asleepAt;
        }
        state.counters["colliding_vs_default"] = falling[0] / falling[1];
        state.counters["settled_vs_default"] = race.msPerStep(0) / race.msPerStep(1);
    }
}
BENCHMARK(BM_PileEngineVsBullet)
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

// The game's load: 2,000 props and 10 ragdolls dropped on them, whole engine frames of one
// physics step each, against Bullet with its defaults stepping the same bodies and joints.
struct GameLoad {
    EnginePile engine{2000};
    BarePile plain{2000, false};
    std::vector<Entity*> dolls;
    GameLoad() {
        for (int i = 0; i < 10; ++i) {
            Vector3 at{2.0f + i * 2.0f, 12.0f, 12.0f};
            dolls.push_back(makeChainRagdoll(*engine.world, at));
            plain.addRagdoll({at.x, at.y, at.z});
        }
        engine.physics->flush();
    }
    void engineFrame() { engine.world->frame(0.02f); }
};

void BM_GameLoad2000PropsTenRagdolls(benchmark::State& state) {
    Log::setEchoToStderr(false);
    for (auto _ : state) {
        GameLoad load;
        Race race;
        race.runners.push_back({"engine_frame", [&] { load.engineFrame(); },
                                [&] { return load.engine.awakeBodyCount(); }});
        race.runners.push_back({"bullet_default", [&] { load.plain.step(); },
                                [&] { return load.plain.awakeBodyCount(); }});
        race.run(150);
        double e = race.msPerStep(0), b = race.msPerStep(1);
        race.run(500);
        race.run(100);
        state.counters["engine_colliding_ms"] = e;
        state.counters["bullet_colliding_ms"] = b;
        state.counters["colliding_vs_default"] = e / b;
        state.counters["engine_settled_ms"] = race.msPerStep(0);
        state.counters["bullet_settled_ms"] = race.msPerStep(1);
        state.counters["engine_awake_15s"] = load.engine.awakeBodyCount();
        int limbsAwake = 0;
        for (Entity* d : load.dolls)
            for (RigidBody* rb : d->getComponentsInChildren<RigidBody>())
                if (!rb->isSleeping()) ++limbsAwake;
        state.counters["engine_limbs_awake_15s"] = limbsAwake;
        state.counters["bullet_awake_15s"] = load.plain.awakeBodyCount();
        state.counters["engine_asleep_s"] = race.runners[0].asleepAt;
        state.counters["bullet_asleep_s"] = race.runners[1].asleepAt;
    }
}
BENCHMARK(BM_GameLoad2000PropsTenRagdolls)->Iterations(1)->Unit(benchmark::kSecond);

// One prop spawned onto the settled game load: the frame it lands in against an idle frame,
// and Bullet's own insertion (add the body, one step) against its idle step. The engine's
// extra work is the first difference less the second.
void BM_SpawnAt2000Props(benchmark::State& state) {
    Log::setEchoToStderr(false);
    GameLoad load;
    for (int i = 0; i < 750; ++i) {
        load.engineFrame();
        load.plain.step();
    }
    btBoxShape crate({0.4f, 0.4f, 0.4f});
    btVector3 inertia;
    crate.calculateLocalInertia(1, inertia);
    std::vector<double> engineSpawn, engineIdle, bulletSpawn, bulletIdle;
    auto us = [](Clock::time_point a, Clock::time_point b) {
        return std::chrono::duration<double, std::micro>(b - a).count();
    };
    int i = 0;
    for (auto _ : state) {
        Vector3 at{30.0f + (i % 10) * 3.0f, 0.5f, 30.0f + (i / 10 % 10) * 3.0f};
        ++i;
        auto t0 = Clock::now();
        load.engineFrame();
        auto t1 = Clock::now();
        Entity* e = load.engine.world->createEntity("Crate");
        e->transform().setPosition(at);
        e->addComponent<RigidBody>();
        e->addComponent<BoxCollider>()->setSize({0.8f, 0.8f, 0.8f});
        load.engineFrame();
        auto t2 = Clock::now();
        load.plain.step();
        auto t3 = Clock::now();
        btDefaultMotionState motion(btTransform(btQuaternion::getIdentity(), {at.x, at.y, at.z}));
        btRigidBody body(1, &motion, &crate, inertia);
        load.plain.globals().apply();
        load.plain.world.addRigidBody(&body);
        load.plain.step();
        auto t4 = Clock::now();
        engineIdle.push_back(us(t0, t1));
        engineSpawn.push_back(us(t1, t2));
        bulletIdle.push_back(us(t2, t3));
        bulletSpawn.push_back(us(t3, t4));
        state.PauseTiming();
        load.engine.world->destroy(e);
        load.engineFrame();
        load.plain.world.removeRigidBody(&body);
        state.ResumeTiming();
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    double engineExtra = median(engineSpawn) - median(engineIdle);
    double bulletExtra = median(bulletSpawn) - median(bulletIdle);
    state.counters["engine_spawn_frame_us"] = median(engineSpawn);
    state.counters["engine_idle_frame_us"] = median(engineIdle);
    state.counters["bullet_insert_step_us"] = median(bulletSpawn);
    state.counters["bullet_idle_step_us"] = median(bulletIdle);
    state.counters["engine_work_beyond_bullet_us"] = engineExtra - bulletExtra;
}
BENCHMARK(BM_SpawnAt2000Props)->Iterations(50)->Unit(benchmark::kMicrosecond);

// Despawning one ragdoll from the settled game load: the destroy and the batched removal at
// the end of a whole frame with no physics step in it.
void BM_RagdollDespawnFromSettledLoad(benchmark::State& state) {
    Log::setEchoToStderr(false);
    GameLoad load;
    for (int i = 0; i < 750; ++i)
        load.engineFrame();
    size_t next = 0;
    for (auto _ : state) {
        if (next == load.dolls.size()) {
            state.SkipWithError("out of ragdolls");
            break;
        }
        load.engine.world->destroy(load.dolls[next++]);
        load.engine.world->frame(0.0f);
    }
    state.counters["bodies_left"] = load.engine.physics->bodyCount();
}
BENCHMARK(BM_RagdollDespawnFromSettledLoad)->Iterations(10)->Unit(benchmark::kMillisecond);

// The colliding heap of the game load (props and ten ragdolls, the first three seconds after
// the drop) stepped by the engine on one, two and four threads beside Bullet's defaults on
// one, all in turn; wall time per step, since the work spreads over threads. Pin it to at
// least four cores: taskset -c 0-3 bench_physics --benchmark_filter=Threads
void BM_CollidingHeapOnThreads(benchmark::State& state) {
    Log::setEchoToStderr(false);
    int n = static_cast<int>(state.range(0));
    const int threads[] = {1, 2, 4};
    for (auto _ : state) {
        std::vector<std::unique_ptr<EnginePile>> engines;
        BarePile plain(n, false);
        Race race;
        for (int t : threads) {
            engines.push_back(std::make_unique<EnginePile>(n, t));
            EnginePile& e = *engines.back();
            for (int i = 0; i < 10; ++i)
                makeChainRagdoll(*e.world, {2.0f + i * 2.0f, 12.0f, 12.0f});
            e.physics->flush();
        }
        for (int i = 0; i < 10; ++i)
            plain.addRagdoll({2.0f + i * 2.0f, 12.0f, 12.0f});
        const char* names[] = {"engine_1", "engine_2", "engine_4"};
        for (size_t i = 0; i < engines.size(); ++i) {
            EnginePile* e = engines[i].get();
            race.runners.push_back(
                {names[i], [e] { e->step(); }, [e] { return e->awakeBodyCount(); }});
        }
        race.runners.push_back(
            {"bullet_default", [&] { plain.step(); }, [&] { return plain.awakeBodyCount(); }});
        race.run(150);
        for (size_t i = 0; i < race.runners.size(); ++i)
            state.counters[std::string(race.runners[i].name) + "_ms"] = race.msPerStep(i);
        state.counters["engine_4_vs_default"] = race.msPerStep(2) / race.msPerStep(3);
        state.counters["engine_4_vs_engine_1"] = race.msPerStep(2) / race.msPerStep(0);
    }
}
BENCHMARK(BM_CollidingHeapOnThreads)->Arg(2000)->Arg(4000)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace sb

BENCHMARK_MAIN();
