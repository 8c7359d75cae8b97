// The real map at rest: the dressed Playground with the catalogue's props and ragdolls,
// spawned through the game's own spawn tool and stepped by the game's own frame loop
// (60 frames a second, physics in fixed 0.02 s steps). How long a heap takes to sleep after
// the last spawn, what a settled frame costs, what one prop dropped onto the heap wakes and
// costs, and what a tap spawn beside the sleeping heap costs. Times are the thread's CPU
// time for whole frames and the fixed-step wall time the game reports as physics; run pinned
// to one core, e.g.
//   taskset -c 2 bench_physics --benchmark_filter=Playground --benchmark_repetitions=3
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

// A heap of props and ragdolls left alone: seconds from the last spawn until every dynamic
// body sleeps, and the median frame over the ten seconds after that (or after 30 s). Three
// layouts of each count (the second argument).
void BM_PlaygroundHeapSleeps(benchmark::State& state) {
    int props = static_cast<int>(state.range(0));
    for (auto _ : state) {
        PlaygroundHeap heap(props, 10, 1, true, static_cast<int>(state.range(1)));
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
        PlaygroundHeap heap(2000, 10);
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
        std::vector<FrameCost> after;
        int most = 0;
        for (int i = 0; i < 600; ++i) {
            after.push_back(heap.frame());
            most = std::max(most, after.back().awake);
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
    }
}
BENCHMARK(BM_PlaygroundPropOntoSleepingHeap)->Iterations(1)->Unit(benchmark::kSecond);

// A tap spawn on open ground beside the sleeping 2,000-prop heap: the frame it lands in and
// the CPU time of every frame until it sleeps, beyond the settled heap's own frames.
void BM_PlaygroundTapSpawnBesideSleepingHeap(benchmark::State& state) {
    for (auto _ : state) {
        PlaygroundHeap heap(2000, 10);
        heap.stepUntilAsleep(40.0f);
        std::vector<double> idle, spawn, settle, settleFrames;
        for (int k = 0; k < 5; ++k) {
            for (int i = 0; i < 30; ++i)
                idle.push_back(heap.frame().cpuMs);
            heap.tool->pointOfRaycast = {-18.0f + 3.0f * k, 0.0f, -18.0f};
            heap.tool->Apply_ObjectID(0);
            double t0 = threadMs();
            heap.tool->Do_Action_0();
            FrameCost first = heap.frame();
            spawn.push_back(threadMs() - t0);
            double total = first.cpuMs;
            int frames = 1;
            for (; frames < 600 && heap.physics->awakeBodyCount() > 0; ++frames)
                total += heap.frame().cpuMs;
            settle.push_back(total);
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
    }
}
BENCHMARK(BM_PlaygroundTapSpawnBesideSleepingHeap)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace sb
