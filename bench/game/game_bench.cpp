#include <benchmark/benchmark.h>

#include "interaction/itemSpawner_v2.h"
#include "platform/data/scene_list.h"
#include "platform/render/camera.h"
#include "platform/scene/entity.h"
#include "support/test_world.h"

namespace sb {
namespace {

using test::TestWorld;

WorldOptions realAssets() {
    WorldOptions o;
    o.assetRoot = sb::defaultAssetRoot();
    return o;
}

// The Playground with `props` copies of catalogue entry `object` standing in a grid.
struct Playground {
    TestWorld tw{realAssets()};
    itemSpawner_v2* tool = nullptr;

    Playground(int props, int object) {
        const SceneEntry* entry = tw->sceneList().byIndex(2);
        std::string error;
        if (!entry || !tw->loadSceneNow(entry->file, &error, entry->index)) std::abort();
        tw.step(1);
        tool = tw->scene().find("itemSpawner_v2")->getComponent<itemSpawner_v2>();
        tool->Apply_ObjectID(object);
        for (int i = 0; i < props; ++i) {
            tool->pointOfRaycast = {-18.0f + 2.5f * static_cast<float>(i % 15), 0.0f,
                                    -10.0f + 2.5f * static_cast<float>(i / 15)};
            tool->Do_Action_0();
        }
        tw.seconds(3.0f);  // let them settle
    }
};

// One press on the ground handled end to end: the pick through the camera, the dispatch
// and the copy of a small crate's template into the scene, then the frame that follows.
void BM_TapSpawnsAProp(benchmark::State& state) {
    Playground pg(static_cast<int>(state.range(0)), 0);
    Camera* cam = Camera::main(pg.tw.world());
    Vector3 s = cam->worldToScreenPoint({0.0f, 0.0f, 12.0f});
    std::vector<Entity*> made;
    for (auto _ : state) {
        size_t before = pg.tw->scene().roots().size();
        pg.tool->HandlePress({s.x, s.y});
        Entity* e =
            pg.tw->scene().roots().size() > before ? pg.tw->scene().roots().back() : nullptr;
        pg.tw.step(1);
        state.PauseTiming();
        pg.tw->destroy(e);
        pg.tw.step(1);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TapSpawnsAProp)->Arg(0)->Arg(100)->Unit(benchmark::kMicrosecond);

// A frame of the Playground with many resting props carrying impact sounds and traits.
void BM_PlaygroundFrame(benchmark::State& state) {
    Playground pg(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state)
        pg.tw.step(1);
}
BENCHMARK(BM_PlaygroundFrame)
    ->Args({100, 0})  // small crates
    ->Args({100, 7})  // carts: a body with four wheel colliders and a sound
    ->Args({300, 0})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sb

BENCHMARK_MAIN();
