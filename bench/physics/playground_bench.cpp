// The real map at rest: the dressed Playground with the catalogue's props and ragdolls,
// spawned through the game's own spawn tool and stepped by the game's own frame loop
// (60 frames a second, physics in fixed 0.02 s steps). How long a heap takes to sleep after
// the last spawn, what a settled frame costs, what one prop dropped onto the heap wakes and
// costs, and what a tap spawn beside the sleeping heap costs. Times are the thread's CPU
// time for whole frames and the fixed-step wall time the game reports as physics; run pinned
// to one core, e.g.
// Beside it, plain Bullet with its defaults steps copies of the same bodies on the map's
// static geometry, one step for each of ours: each prop copied where it was spawned, each
// figure as Bullet's own benchmark ragdoll at its spawn spot (ours stand animated until
// knocked over; Bullet's fall at once). Its counters start with bullet_.
//   taskset -c 2 bench_physics --benchmark_filter=Playground --benchmark_repetitions=3
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "bare_map.h"

#include "interaction/itemSpawner_v2.h"
#include "platform/data/scene_list.h"
#include "platform/physics/body_budget.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/entity.h"
#include "support/test_world.h"
#include "thread_time.h"

namespace sb {
namespace {

using test::TestWorld;

double median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct FrameCost {
    double cpuMs;
    double physicsMs;
    int awake;
    double bulletMs = 0.0;  // plain Bullet's thread CPU time for as many steps
    int bulletAwake = 0;
};

// The Playground as a player fills it: taps that drop the catalogue's props in turn over
// the middle of the map, a ragdoll every so often, a round of taps every tenth of a second.
struct PlaygroundHeap {
    TestWorld tw;
    itemSpawner_v2* tool = nullptr;
    PhysicsWorld* physics = nullptr;
    int props, ragdolls;
    int rounds, dollEvery;
    int round = 0, spawned = 0, dolls = 0;
    uint32_t state = 0x2545f491u;
    std::unique_ptr<BareMap> bare;
    std::set<const RigidBody*> copied;
    StepCounter* counter = nullptr;
    bool copyPending = false;      // bodies spawned that Bullet has no copies of yet
    double bulletAsleepAt = -1.0;  // seconds into stepUntilAsleep when none of Bullet's woke
    static constexpr int kPerRound = 40;
    static constexpr int kFramesPerRound = 6;

    // `fill` false: the caller spawns the rounds (spawnRound) and steps between them.
    // `layout` picks the drop spots: heaps settle differently from one layout to the next.
    // `withBullet`: plain Bullet's twin beside it.
    PlaygroundHeap(int props, int ragdolls, int threads = 1, bool fill = true, int layout = 0,
                   bool withBullet = false)
        : tw(TestWorld::gameAssets(), threads), props(props), ragdolls(ragdolls) {
        state += 0x9e3779b9u * static_cast<uint32_t>(layout);
        const SceneEntry* entry = tw->sceneList().byIndex(2);
        std::string error;
        if (!entry || !tw->loadSceneNow(entry->file, &error, entry->index)) std::abort();
        tw.step(1);
        // The interstitial at a minute would stop time under the measurement.
        if (Entity* ads = tw->scene().find("MapAds", true)) ads->setActive(false);
        tool = tw->scene().find("itemSpawner_v2")->getComponent<itemSpawner_v2>();
        physics = PhysicsWorld::of(tw.world());
        // Measured past the body budget on purpose: nothing may fade out under the bench.
        BodyBudget::of(tw.world())->setLimit(100000);
        if (withBullet) {
            bare = std::make_unique<BareMap>(tw->scene());
            counter = tw.create("StepCounter")->addComponent<StepCounter>();
            copyNewBodies();
        }
        rounds = (props + kPerRound - 1) / kPerRound;
        dollEvery = ragdolls > 0 ? std::max(rounds / ragdolls, 1) : 0;
        while (fill && spawnRound())
            tw.step(kFramesPerRound);
    }

    float next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return (state >> 8) * (1.0f / 16777216.0f);
    }

    // One round of taps; false once every prop is out.
    bool spawnRound() {
        if (round >= rounds) return false;
        float height = 1.0f + 0.35f * static_cast<float>(round);
        for (int i = 0; i < kPerRound && spawned < props; ++i, ++spawned) {
            tool->pointOfRaycast = {-10.0f + 20.0f * next(), height + 2.0f * next(),
                                    -10.0f + 20.0f * next()};
            tool->Apply_ObjectID(spawned % 8);
            tool->Do_Action_0();
        }
        if (dollEvery && dolls < ragdolls && round % dollEvery == dollEvery / 2) {
            tool->pointOfRaycast = {-6.0f + 12.0f * next(), height + 2.5f, -6.0f + 12.0f * next()};
            tool->Apply_ObjectID(dolls % 3);
            tool->Do_Action_2();
            if (bare) {
                Vector3 at = tool->pointOfRaycast;
                bare->pile.addRagdoll({at.x, at.y, at.z});
            }
            ++dolls;
        }
        copyPending = true;
        ++round;
        return true;
    }

    // Plain Bullet's copies of the dynamic bodies spawned since the last call; figures'
    // limbs are left to addRagdoll.
    void copyNewBodies() {
        if (!bare) return;
        tw->scene().forEachEntity([&](Entity& e) {
            auto* rb = e.getComponent<RigidBody>();
            if (!rb || rb->isKinematic() || e.root().tag() == "dude" || copied.count(rb)) return;
            copied.insert(rb);
            bare->addBody(*rb);
        });
    }

    FrameCost frame() {
        int before = counter ? counter->steps : 0;
        double t0 = threadMs();
        tw.step(1);
        FrameCost c{threadMs() - t0, tw->lastFixedStepSeconds() * 1e3, physics->awakeBodyCount()};
        for (int k = 0; bare && k < counter->steps - before; ++k) {
            double b0 = threadMs();
            bare->pile.step();
            c.bulletMs += threadMs() - b0;
        }
        if (!bare) return c;
        c.bulletAwake = bare->pile.awakeBodyCount();
        // After the step, where the spawn tool's pile guard has put them.
        if (copyPending) copyNewBodies();
        copyPending = false;
        return c;
    }

    // Steps until no dynamic body is awake (nor one of Bullet's) or `limitSeconds` passed:
    // the seconds it took ours (negative when they never slept), Bullet's in bulletAsleepAt.
    double stepUntilAsleep(float limitSeconds, std::vector<FrameCost>* costs = nullptr) {
        int frames = static_cast<int>(limitSeconds / TestWorld::kFrame);
        double asleep = -1.0;
        bulletAsleepAt = -1.0;
        for (int i = 1; i <= frames; ++i) {
            FrameCost c = frame();
            if (costs) costs->push_back(c);
            if (asleep < 0 && c.awake == 0) asleep = i * TestWorld::kFrame;
            if (bare && bulletAsleepAt < 0 && c.bulletAwake == 0)
                bulletAsleepAt = i * TestWorld::kFrame;
            if (asleep >= 0 && (!bare || bulletAsleepAt >= 0)) break;
        }
        return asleep;
    }
};

std::vector<double> physicsOf(const std::vector<FrameCost>& v) {
    std::vector<double> out;
    for (const FrameCost& c : v)
        out.push_back(c.physicsMs);
    return out;
}

std::vector<double> bulletOf(const std::vector<FrameCost>& v) {
    std::vector<double> out;
    for (const FrameCost& c : v)
        out.push_back(c.bulletMs);
    return out;
}

// A heap of props and ragdolls left alone: seconds from the last spawn until every dynamic
// body sleeps, and the median frame over the ten seconds after that (or after 30 s). Three
// layouts of each count (the second argument).
void BM_PlaygroundHeapSleeps(benchmark::State& state) {
    int props = static_cast<int>(state.range(0));
    for (auto _ : state) {
        PlaygroundHeap heap(props, 10, 1, true, static_cast<int>(state.range(1)), true);
        std::vector<FrameCost> settling;
        double asleep = heap.stepUntilAsleep(30.0f, &settling);
        std::vector<FrameCost> settled;
        for (int i = 0; i < 600; ++i)
            settled.push_back(heap.frame());
        std::vector<double> cpu;
        for (const FrameCost& c : settled)
            cpu.push_back(c.cpuMs);
        state.counters["bodies"] = heap.physics->dynamicBodyCount();
        state.counters["asleep_after_last_spawn_s"] = asleep;
        state.counters["awake_at_10s"] =
            settling.size() > 600 ? settling[600].awake : (asleep >= 0 ? 0 : -1);
        state.counters["awake_at_end"] = settled.back().awake;
        state.counters["settled_frame_cpu_ms"] = median(cpu);
        state.counters["settled_physics_ms"] = median(physicsOf(settled));
        state.counters["bullet_bodies"] = static_cast<double>(heap.bare->pile.bodies.size());
        state.counters["bullet_asleep_after_last_spawn_s"] = heap.bulletAsleepAt;
        state.counters["bullet_awake_at_10s"] =
            settling.size() > 600 ? settling[600].bulletAwake : settling.back().bulletAwake;
        state.counters["bullet_awake_at_end"] = settled.back().bulletAwake;
        state.counters["bullet_settled_physics_ms"] = median(bulletOf(settled));
    }
}
BENCHMARK(BM_PlaygroundHeapSleeps)
    ->ArgsProduct({{500, 2000, 4000}, {0, 1, 2}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// One crate dropped from 3 m onto the settled 2,000-prop heap: the most bodies awake at
// once, the median physics of the ten seconds after, and the CPU time of those frames
// beyond the settled heap's own.
void BM_PlaygroundPropOntoSleepingHeap(benchmark::State& state) {
    for (auto _ : state) {
        PlaygroundHeap heap(2000, 10, 1, true, 0, state.range(0) != 0);
        heap.stepUntilAsleep(40.0f);
        std::vector<FrameCost> idle;
        for (int i = 0; i < 60; ++i)
            idle.push_back(heap.frame());
        RaycastHit hit;
        Ray down{{0.5f, 60.0f, 0.5f}, {0, -1, 0}};
        float top = heap.physics->raycast(down, 100.0f, hit, ~0u, false) ? hit.point.y : 0.0f;
        heap.tool->pointOfRaycast = {0.5f, top + 3.0f, 0.5f};
        heap.tool->Apply_ObjectID(0);
        heap.tool->Do_Action_0();
        heap.copyPending = true;
        std::vector<FrameCost> after;
        int most = 0, bulletMost = 0;
        for (int i = 0; i < 600; ++i) {
            after.push_back(heap.frame());
            most = std::max(most, after.back().awake);
            bulletMost = std::max(bulletMost, after.back().bulletAwake);
        }
        double idleCpu = median([&] {
            std::vector<double> v;
            for (const FrameCost& c : idle)
                v.push_back(c.cpuMs);
            return v;
        }());
        double extra = 0.0;
        for (const FrameCost& c : after)
            extra += c.cpuMs - idleCpu;
        state.counters["heap_top_y"] = top;
        state.counters["most_awake"] = most;
        state.counters["awake_at_10s"] = after.back().awake;
        state.counters["physics_10s_median_ms"] = median(physicsOf(after));
        state.counters["cpu_beyond_idle_ms"] = extra;
        if (!heap.bare) continue;
        state.counters["bullet_awake_before"] = idle.back().bulletAwake;
        state.counters["bullet_most_awake"] = bulletMost;
        state.counters["bullet_physics_10s_median_ms"] = median(bulletOf(after));
    }
}
// Plain Bullet's twin stepping between our frames leaves them cold caches: argument 0 runs
// ours alone for its own figures, 1 with the twin beside it.
BENCHMARK(BM_PlaygroundPropOntoSleepingHeap)
    ->ArgName("bullet_beside")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// A tap spawn on open ground beside the sleeping 2,000-prop heap: the frame it lands in and
// the CPU time of every frame until it sleeps, beyond the settled heap's own frames.
void BM_PlaygroundTapSpawnBesideSleepingHeap(benchmark::State& state) {
    for (auto _ : state) {
        PlaygroundHeap heap(2000, 10, 1, true, 0, state.range(0) != 0);
        heap.stepUntilAsleep(40.0f);
        std::vector<double> idle, spawn, settle, settleFrames, bulletIdle, bulletSpawn,
            bulletSettle;
        for (int k = 0; k < 5; ++k) {
            for (int i = 0; i < 30; ++i) {
                FrameCost c = heap.frame();
                idle.push_back(c.cpuMs);
                bulletIdle.push_back(c.bulletMs);
            }
            heap.tool->pointOfRaycast = {-18.0f + 3.0f * k, 0.0f, -18.0f};
            heap.tool->Apply_ObjectID(0);
            double t0 = threadMs();
            heap.tool->Do_Action_0();
            double tap = threadMs() - t0;
            heap.copyPending = true;
            FrameCost first = heap.frame();
            spawn.push_back(tap + first.cpuMs);
            double total = first.cpuMs, bulletTotal = 0.0;
            int frames = 1;
            for (; frames < 600 && heap.physics->awakeBodyCount() > 0; ++frames) {
                FrameCost c = heap.frame();
                total += c.cpuMs;
                bulletTotal += c.bulletMs;
                // Bullet's copy lands a frame late, once ours is out of the spawn tool.
                if (frames == 1) bulletSpawn.push_back(c.bulletMs);
            }
            settle.push_back(total);
            bulletSettle.push_back(bulletTotal);
            settleFrames.push_back(frames);
        }
        double idleMs = median(idle);
        double frames = median(settleFrames);
        state.counters["settling_frames"] = frames;
        state.counters["settling_beyond_idle_ms"] = median(settle) - frames * idleMs;
        state.counters["idle_frame_ms"] = idleMs;
        state.counters["spawn_frame_ms"] = median(spawn);
        state.counters["settling_cpu_ms"] = median(settle);
        state.counters["awake_after"] = heap.physics->awakeBodyCount();
        if (!heap.bare) continue;
        double bulletIdleMs = median(bulletIdle);
        state.counters["bullet_idle_frame_ms"] = bulletIdleMs;
        state.counters["bullet_spawn_frame_ms"] = median(bulletSpawn);
        state.counters["bullet_settling_beyond_idle_ms"] =
            median(bulletSettle) - frames * bulletIdleMs;
        state.counters["bullet_awake_after"] = heap.bare->pile.awakeBodyCount();
    }
}
BENCHMARK(BM_PlaygroundTapSpawnBesideSleepingHeap)
    ->ArgName("bullet_beside")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// The Playground filled with props and ten ragdolls on one and on four physics threads,
// stepped in turn frame by frame in one process: the frames while the heap is being filled and
// the three seconds after, when it collides most. Wall time, the process's CPU time over all
// its threads, and the physics the game reports, per frame, medians; the machine's load
// beside them, since the four threads compete with whatever else runs. Give it at least four
// cores: taskset -c 0-3 bench_physics --benchmark_filter=OnThreads
void BM_PlaygroundFillingOnThreads(benchmark::State& state) {
    int props = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.counters["load_1min"] = loadAverage();
        PlaygroundHeap one(props, 10, 1, false), four(props, 10, 4, false);
        struct Series {
            std::vector<double> wall, cpu, physics;
        } s1, s4;
        auto frame = [](PlaygroundHeap& h, Series& s) {
            double w0 = wallMs(), c0 = processMs();
            h.tw.step(1);
            s.wall.push_back(wallMs() - w0);
            s.cpu.push_back(processMs() - c0);
            s.physics.push_back(h.tw->lastFixedStepSeconds() * 1e3);
        };
        bool filling = true;
        int after = 0;
        for (int f = 0; filling || after < 180; ++f) {
            if (f % PlaygroundHeap::kFramesPerRound == 0 && filling) {
                bool more1 = one.spawnRound(), more4 = four.spawnRound();
                filling = more1 && more4;
            }
            if (!filling) ++after;
            // Which world goes first alternates, so neither always finds the caches warm.
            if (f % 2) {
                frame(one, s1);
                frame(four, s4);
            } else {
                frame(four, s4);
                frame(one, s1);
            }
        }
        state.counters["frames"] = static_cast<double>(s1.wall.size());
        state.counters["threads1_wall_ms"] = median(s1.wall);
        state.counters["threads4_wall_ms"] = median(s4.wall);
        state.counters["threads1_cpu_ms"] = median(s1.cpu);
        state.counters["threads4_cpu_ms"] = median(s4.cpu);
        state.counters["threads1_physics_ms"] = median(s1.physics);
        state.counters["threads4_physics_ms"] = median(s4.physics);
        state.counters["threads4_vs_1_physics"] = median(s4.physics) / median(s1.physics);
        state.counters["threads4_vs_1_wall"] = median(s4.wall) / median(s1.wall);
    }
}
BENCHMARK(BM_PlaygroundFillingOnThreads)
    ->Arg(2000)
    ->Arg(4000)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
}  // namespace sb
