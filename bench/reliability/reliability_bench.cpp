// Bursts and long runs on the real map, through the game's own tool and frame loop: a burst
// of taps in one frame (how long it takes, how much memory, what is left), ragdolls tapped in
// past the body budget, spawning and Delete-all over and over. Times are wall and thread CPU
// time; run pinned to one core, e.g.
//   taskset -c 2 bench_reliability --benchmark_filter=TapBurst --benchmark_repetitions=3
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <string>

#include "interaction/itemSpawner_v2.h"
#include "platform/core/log.h"
#include "platform/data/scene_list.h"
#include "platform/input/input.h"
#include "platform/physics/body_budget.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"
#include "platform/scene/entity.h"
#include "support/test_world.h"

namespace sb {
namespace {

using test::TestWorld;

double wallMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// The process's resident set at its peak since the last reset, in MB.
double peakRssMb() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0.0;
}
void resetPeakRss() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

WorldOptions realAssets() {
    WorldOptions o;
    o.assetRoot = defaultAssetRoot();
    return o;
}

// The Playground ready for taps on the scene: the menus, the camera and map controls and the
// map's ads put away, so that every tap reaches the tool and time never stops.
struct TapPlayground {
    TestWorld tw{realAssets()};
    itemSpawner_v2* tool = nullptr;
    PhysicsWorld* physics = nullptr;

    TapPlayground() {
        const SceneEntry* entry = tw->sceneList().byIndex(2);
        std::string error;
        if (!entry || !tw->loadSceneNow(entry->file, &error, entry->index)) std::abort();
        tw.step(1);
        for (const char* name : {"SpawnMenu", "MapAds"})
            if (Entity* e = tw->scene().find(name, true)) e->setActive(false);
        tool = tw->scene().find("itemSpawner_v2")->getComponent<itemSpawner_v2>();
        physics = PhysicsWorld::of(tw.world());
        tw.step(2);
    }
    Vector2 screenOf(Vector3 world) {
        Vector3 s = Camera::main(tw.world())->worldToScreenPoint(world);
        return {s.x, s.y};
    }
    void tap(Vector2 at, int times) {
        Input& in = *tw->module<Input>();
        for (int i = 0; i < times; ++i)
            in.scriptTap(at);
    }
};

// `taps` taps on one spot in one frame with the small crate chosen, then six seconds of play:
// the frames of the taps, the seconds after (the fades of what the budget refuses), the
// memory at the peak and the bodies left.
void BM_TapBurstInOneFrame(benchmark::State& state) {
    Log::setEchoToStderr(false);
    const int taps = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        TapPlayground pg;
        pg.tool->Apply_ActionID(0);
        pg.tool->Apply_ObjectID(0);
        Vector2 at = pg.screenOf({0.0f, 0.0f, 5.0f});
        resetPeakRss();
        state.ResumeTiming();
        double t0 = wallMs();
        pg.tap(at, taps);
        // Down in one frame, up (when the tool acts) in the next.
        pg.tw.step(2);
        double t1 = wallMs();
        pg.tw.seconds(6.0f);
        double t2 = wallMs();
        state.counters["tap_frames_ms"] = t1 - t0;
        state.counters["six_seconds_after_ms"] = t2 - t1;
        state.counters["peak_rss_mb"] = peakRssMb();
        state.counters["bodies_left"] = pg.physics->dynamicBodyCount();
    }
}
BENCHMARK(BM_TapBurstInOneFrame)
    ->Arg(300)
    ->Arg(3000)
    ->Arg(10000)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kSecond);

}  // namespace
}  // namespace sb

BENCHMARK_MAIN();
