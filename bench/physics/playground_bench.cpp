// The real map at rest: the dressed Playground with the catalogue's props and ragdolls,
// spawned through the game's own spawn tool and stepped by the game's own frame loop
// (60 frames a second, physics in fixed 0.02 s steps). How long a heap takes to sleep after
// the last spawn, what a settled frame costs, what one prop dropped onto the heap wakes and
// costs, and what a tap spawn beside the sleeping heap costs. Times are the thread's CPU
// time for whole frames and the fixed-step wall time the game reports as physics; run pinned
// to one core, e.g.
//   taskset -c 2 bench_physics --benchmark_filter=Playground --benchmark_repetitions=3
// Beside it, plain Bullet with its defaults steps copies of the same bodies on the map's
// static geometry, one step for each of ours: each body copied where it stands a step after
// its spawn, a figure's limbs as they stand animated (ours stand until knocked over,
// Bullet's stand still as static geometry). Its counters start with bullet_.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "playground_heap.h"

namespace sb {
namespace {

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
// body sleeps, and the median frame over the ten seconds after that (or after 30 s). Six
// layouts of each count (the second argument): heaps settle differently from one to the next.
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
    ->ArgsProduct({{500, 2000, 4000}, {0, 1, 2, 3, 4, 5}})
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

}  // namespace
}  // namespace sb
