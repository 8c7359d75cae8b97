#include <benchmark/benchmark.h>

#include "interaction/itemSpawner_v2.h"
#include "platform/data/scene_list.h"
#include "platform/physics/body_budget.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"
#include "platform/scene/entity.h"
#include "support/test_world.h"

namespace sb {
namespace {

using test::TestWorld;

// The Playground with `props` copies of catalogue entry `object` standing in a grid.
struct Playground {
    TestWorld tw{TestWorld::gameAssets()};
    itemSpawner_v2* tool = nullptr;

    Playground(int props, int object, float settleSeconds = 15.0f) {
        const SceneEntry* entry = tw->sceneList().byIndex(2);
        std::string error;
        if (!entry || !tw->loadSceneNow(entry->file, &error, entry->index)) std::abort();
        tw.step(1);
        tool = tw->scene().find("itemSpawner_v2")->getComponent<itemSpawner_v2>();
        // Measured past the body budget on purpose: nothing may fade out under the bench.
        BodyBudget::of(tw.world())->setLimit(10000);
        tool->Apply_ObjectID(object);
        // A heap as players make one: props side by side in rows and dropped in layers, so
        // they touch and lean on each other.
        for (int i = 0; i < props; ++i) {
            int layer = i / 225, cell = i % 225;
            tool->pointOfRaycast = {-7.0f + 0.62f * static_cast<float>(cell % 15),
                                    0.7f * static_cast<float>(layer),
                                    -4.0f + 0.62f * static_cast<float>(cell / 15)};
            tool->Do_Action_0();
        }
        tw.seconds(settleSeconds);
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
BENCHMARK(BM_TapSpawnsAProp)->Arg(0)->Arg(100)->Arg(2000)->Unit(benchmark::kMicrosecond);

// A frame of the Playground with a heap of props carrying impact sounds and traits, while
// the heap still moves (half a second after the drop) and once it has settled.
void BM_PlaygroundFrame(benchmark::State& state) {
    bool settled = state.range(2) != 0;
    Playground pg(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                  settled ? 15.0f : 0.5f);
    for (auto _ : state)
        pg.tw.step(1);
    state.counters["awake_bodies"] = PhysicsWorld::of(pg.tw.world())->awakeBodyCount();
}
BENCHMARK(BM_PlaygroundFrame)
    ->Args({100, 0, 1})  // small crates
    ->Args({100, 7, 1})  // carts: a body with four wheel colliders and a sound
    ->Args({300, 0, 0})
    ->Args({300, 0, 1})
    ->Args({2000, 0, 0})
    ->Args({2000, 0, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sb

BENCHMARK_MAIN();
