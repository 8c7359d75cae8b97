// The engine's physics side by side with plain Bullet in one process, on the same bodies:
// Bullet with its own defaults, and Bullet carrying the engine's settings and rules. Piles
// of 500 to 4,000 mixed bodies colliding and settled, time to sleep and awake counts; the
// game's load of 2,000 props and 10 ragdolls; what a spawn and a despawn cost; queries.
// Run pinned to one core with repetitions, e.g.
//   taskset -c 2 bench_physics --benchmark_repetitions=3 --benchmark_report_aggregates_only
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bare_bullet.h"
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
    auto us = [](double a, double b) { return (b - a) * 1000.0; };
    int i = 0;
    for (auto _ : state) {
        Vector3 at{30.0f + (i % 10) * 3.0f, 0.5f, 30.0f + (i / 10 % 10) * 3.0f};
        ++i;
        double t0 = threadMs();
        load.engineFrame();
        double t1 = threadMs();
        Entity* e = load.engine.world->createEntity("Crate");
        e->transform().setPosition(at);
        e->addComponent<RigidBody>();
        e->addComponent<BoxCollider>()->setSize({0.8f, 0.8f, 0.8f});
        load.engineFrame();
        double t2 = threadMs();
        load.plain.step();
        double t3 = threadMs();
        btDefaultMotionState motion(btTransform(btQuaternion::getIdentity(), {at.x, at.y, at.z}));
        btRigidBody body(1, &motion, &crate, inertia);
        load.plain.globals().apply();
        load.plain.world.addRigidBody(&body);
        load.plain.step();
        double t4 = threadMs();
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
