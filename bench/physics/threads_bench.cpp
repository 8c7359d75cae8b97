// The physics on several threads, on the real map: the dressed Playground filled with the
// catalogue's props and ten ragdolls through the game's own spawn tool and frame loop, once
// each on 1, 2 and 4 physics threads, beside plain Bullet with every default, single-threaded
// (its own solver and broadphase), holding a copy of the same map and of the bodies as the
// one-thread map spawns them; and on 4 threads once more with every island solved whole on
// one thread, as before the batched solver, to show what the batches buy. All five are
// stepped in turn, frame by frame, the order rotating, in one process; plain Bullet takes as many
// steps as the one-thread map took. Measured over the three seconds after the last spawn, while the
// full heap still falls and collides: per step, the physics' wall time (and plain Bullet's own
// thread CPU time beside its wall time); per frame, wall time and the CPU time of all the process's
// threads. The machine's load goes beside them: the threads compete with whatever else runs. Give
// it at least four cores, e.g.
//   taskset -c 0-3 bench_physics --benchmark_filter=OnThreads --benchmark_repetitions=3
#include <benchmark/benchmark.h>

#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolverMt.h>

#include <array>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "bare_map.h"
#include "playground_heap.h"
#include "thread_time.h"

namespace sb {
namespace {

constexpr std::array<int, 3> kThreadCounts{1, 2, 4};

// One map on its thread count, with what was measured of it.
struct ThreadedMap {
    PlaygroundHeap heap;
    StepCounter* counter;
    int threads;
    bool batched = true;  // false: a big island goes to one thread whole, as Bullet's pool does
    std::vector<double> stepMs, frameWallMs, frameCpuMs;

    ThreadedMap(int props, int n, bool inBatches = true)
        : heap(props, 10, n, false),
          counter(heap.tw.create("StepCounter")->addComponent<StepCounter>()),
          threads(n),
          batched(inBatches) {}

    std::string name() const {
        return "threads" + std::to_string(threads) + (batched ? "" : "_unbatched");
    }

    // One frame; the fixed steps it ran.
    int frame(bool measured) {
        int before = counter->steps;
        double w0 = wallMs(), c0 = processMs();
        // Bullet keeps the island size that is solved in batches as a process global.
        int& least = btSequentialImpulseConstraintSolverMt::s_minimumContactManifoldsForBatching;
        int kept = least;
        if (!batched) least = std::numeric_limits<int>::max();
        heap.tw.step(1);
        least = kept;
        double wall = wallMs() - w0, cpu = processMs() - c0;
        int steps = counter->steps - before;
        if (measured) {
            frameWallMs.push_back(wall);
            frameCpuMs.push_back(cpu);
            if (steps > 0) stepMs.push_back(heap.tw->lastFixedStepSeconds() * 1e3 / steps);
        }
        return steps;
    }
};

void BM_PlaygroundCollidingOnThreads(benchmark::State& state) {
    int props = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.counters["load_1min_before"] = loadAverage();
        std::vector<std::unique_ptr<ThreadedMap>> maps;
        for (int n : kThreadCounts)
            maps.push_back(std::make_unique<ThreadedMap>(props, n));
        maps.push_back(std::make_unique<ThreadedMap>(props, 4, false));
        PlaygroundHeap& first = maps.front()->heap;
        BareMapCopy bare;
        bare.addStatics(first.tw->scene());
        std::vector<double> bareWall, bareCpu;
        int bareSteps = 0;

        const int collidingFrames = static_cast<int>(3.0f / TestWorld::kFrame);
        bool filling = true;
        int after = 0;
        for (int f = 0; filling || after < collidingFrames; ++f) {
            if (filling && f % PlaygroundHeap::kFramesPerRound == 0)
                for (auto& m : maps)
                    filling = m->heap.spawnRound() && filling;
            bool measured = !filling;
            if (measured) ++after;
            // A turn each, the order rotating, so none always finds the caches warm.
            for (size_t k = 0; k <= maps.size(); ++k) {
                size_t turn = (k + static_cast<size_t>(f)) % (maps.size() + 1);
                if (turn < maps.size()) {
                    maps[turn]->frame(measured);
                    continue;
                }
                // Plain Bullet steps the bodies the one-thread map had after its last frame
                // (it runs first on the next turn when it came later in this one).
                bare.addNewBodies(first.tw->scene());
                for (; bareSteps < maps.front()->counter->steps; ++bareSteps) {
                    double w0 = wallMs(), c0 = threadMs();
                    bare.pile.step();
                    if (!measured) continue;
                    bareWall.push_back(wallMs() - w0);
                    bareCpu.push_back(threadMs() - c0);
                }
            }
        }
        state.counters["load_1min_after"] = loadAverage();
        state.counters["bodies"] = first.physics->dynamicBodyCount();
        state.counters["bullet_bodies"] = static_cast<double>(bare.copies.size());
        state.counters["bullet_skipped"] = bare.skipped;
        state.counters["bullet_step_ms"] = median(bareWall);
        state.counters["bullet_step_cpu_ms"] = median(bareCpu);
        state.counters["bullet_awake_at_end"] = bare.pile.awakeBodyCount();
        double one = median(maps.front()->stepMs);
        for (auto& m : maps) {
            std::string t = m->name();
            double step = median(m->stepMs);
            state.counters[t + "_step_ms"] = step;
            state.counters[t + "_frame_wall_ms"] = median(m->frameWallMs);
            state.counters[t + "_frame_cpu_ms"] = median(m->frameCpuMs);
            state.counters[t + "_awake_at_end"] = m->heap.physics->awakeBodyCount();
            state.counters[t + "_vs_bullet"] = step / median(bareWall);
            state.counters[t + "_vs_threads1"] = step / one;
        }
    }
}
BENCHMARK(BM_PlaygroundCollidingOnThreads)
    ->Arg(2000)
    ->Arg(4000)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
}  // namespace sb
