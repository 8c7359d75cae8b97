/*
 * Times how long the renderer takes to gather a frame's draw list from a test world, once with the
 * bodies at rest and once with each body turned before the pass. Both benchmarks build their world
 * before the timed loop, then collect into one FrameData that outlives it, so the counters
 * describe the last frame gathered.
 */
#include <benchmark/benchmark.h>

#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/renderer.h"
#include "support/test_world.h"

namespace sb {
namespace {

// Gathering the draw list of a frame: 2,000 bodies in a few mesh-and-material batches, as
// the backend receives them for instanced drawing (no graphics API involved).
struct Bodies {
    test::TestWorld w;
    // Borrowed pointers into the entities of w, kept so that the moving benchmark can turn the
    // bodies without searching the world.
    std::vector<Transform*> transforms;
    std::vector<std::shared_ptr<Material>> materials;

    explicit Bodies(int count) {
        Entity* cam = w.create("Cam");
        cam->setTag("MainCamera");
        cam->addComponent<Camera>();
        w.create("Sun")->addComponent<Light>();
        for (int m = 0; m < 4; ++m) materials.push_back(std::make_shared<Material>());
        for (int i = 0; i < count; ++i) {
            Entity* e = w.create("Body");
            auto* r = e->addComponent<MeshRenderer>();
            // Cycles of 5 meshes and 4 materials share no factor, so they give 20 pairs: 2,000
            // bodies put 100 in each.
            r->mesh = static_cast<MeshKind>(i % 5);
            r->setMaterial(Asset<Material>("m", materials[i % 4]));
            // Rows of 50 along x: body 120 lands at x = 20, z = 2.
            e->transform().setPosition({static_cast<float>(i % 50), 1.0f, static_cast<float>(i / 50)});
            transforms.push_back(&e->transform());
        }
    }
};

void BM_CollectFrame_StillBodies(benchmark::State& state) {
    Bodies b(static_cast<int>(state.range(0)));
    Renderer& r = *b.w->module<Renderer>();
    FrameData f;
    for (auto _ : state) {
        r.collect(b.w.world(), f);
        benchmark::DoNotOptimize(f.instanceCount);
    }
    state.counters["instances"] = static_cast<double>(f.instanceCount);
    state.counters["batches"] = static_cast<double>(f.batches.size());
}
BENCHMARK(BM_CollectFrame_StillBodies)->Arg(2000)->Unit(benchmark::kMicrosecond);

// Every body moved since the last frame, as in a busy physics scene: world matrices are rebuilt.
void BM_CollectFrame_MovingBodies(benchmark::State& state) {
    Bodies b(static_cast<int>(state.range(0)));
    Renderer& r = *b.w->module<Renderer>();
    FrameData f;
    float t = 0.0f;
    for (auto _ : state) {
        state.PauseTiming();
        // The angle grows with each pass, so no pass repeats the previous rotation; the turning
        // itself stays outside the measured time.
        t += 0.01f;
        for (Transform* tr : b.transforms) tr->setRotation(Quaternion::euler(t, t * 2.0f, 0.0f));
        state.ResumeTiming();
        r.collect(b.w.world(), f);
        benchmark::DoNotOptimize(f.instanceCount);
    }
    state.counters["instances"] = static_cast<double>(f.instanceCount);
}
BENCHMARK(BM_CollectFrame_MovingBodies)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sb

BENCHMARK_MAIN();
