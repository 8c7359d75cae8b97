#include <benchmark/benchmark.h>

#include <deque>
#include <vector>

#include "interaction/itemSpawner_v2.h"
#include "platform/data/scene_list.h"
#include "platform/physics/body_budget.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/camera.h"
#include "platform/scene/time.h"
#include "replay/instant_replay.h"
#include "support/test_world.h"

namespace sb {
namespace {

using test::TestWorld;

// The recorder beside the plain way of keeping the last ten seconds: every body's full
// placement every frame, read the same way, in a ring of the same length.
class PlainRecorder {
public:
    void record(World& world) {
        if (frames_.size() == kFrames) {
            spare_ = std::move(frames_.front());
            frames_.pop_front();
        }
        spare_.clear();
        for (Component* c : world.componentsOfType(typeInfoOf<RigidBody>())) {
            const Transform& t = c->entity().transform();
            spare_.push_back({t.position(), t.rotation()});
        }
        frames_.push_back(std::move(spare_));
    }
    size_t bytes() const {
        size_t n = 0;
        for (const auto& f : frames_)
            n += f.capacity() * sizeof(Pose);
        return n;
    }

private:
    static constexpr size_t kFrames = 500;  // ten seconds of 0.02 s frames
    std::deque<std::vector<Pose>> frames_;
    std::vector<Pose> spare_;
};

WorldOptions realAssets() {
    WorldOptions o;
    o.assetRoot = sb::defaultAssetRoot();
    return o;
}

// Boxes high in the air with room between them: every one of them moves every frame.
void fallingBoxes(TestWorld& tw, int count) {
    Entity* cam = tw.create("Camera");
    cam->setTag("MainCamera");
    cam->addComponent<Camera>();
    for (int i = 0; i < count; ++i) {
        Entity* e = tw.create("Box");
        e->transform().setPosition(
            {static_cast<float>(i % 50) * 2.0f, 2000.0f, static_cast<float>(i / 50) * 2.0f});
        e->addComponent<BoxCollider>();
        e->addComponent<RigidBody>()->setUseGravity(true);
        e->getComponent<RigidBody>()->addTorque({1, 2, 3}, ForceMode::VelocityChange);
    }
    BodyBudget::of(tw.world())->setLimit(10000);
}

// The dressed Playground (carts, ragdolls, its props) with `count` small crates dropped on it
// in layers: a player's heap falling and settling.
void playgroundHeap(TestWorld& tw, int count) {
    const SceneEntry* entry = tw->sceneList().byIndex(2);
    std::string error;
    if (!entry || !tw->loadSceneNow(entry->file, &error, entry->index)) std::abort();
    tw.step(1);
    BodyBudget::of(tw.world())->setLimit(10000);
    auto* tool = tw->scene().find("itemSpawner_v2")->getComponent<itemSpawner_v2>();
    tool->Apply_ObjectID(0);
    for (int i = 0; i < count; ++i) {
        int layer = i / 225, cell = i % 225;
        tool->pointOfRaycast = {-7.0f + 0.62f * static_cast<float>(cell % 15),
                                1.0f + 0.9f * static_cast<float>(layer),
                                -4.0f + 0.62f * static_cast<float>(cell / 15)};
        tool->Do_Action_0();
    }
}

enum class Scene { Falling, Playground };

template <class Recorder>
void run(benchmark::State& state, Scene scene, Recorder&& record) {
    TestWorld tw{scene == Scene::Playground ? realAssets() : TestWorld::defaultOptions()};
    int bodies = static_cast<int>(state.range(0));
    if (scene == Scene::Playground)
        playgroundHeap(tw, bodies);
    else
        fallingBoxes(tw, bodies);
    // One fixed step a frame, as at 50 frames per second.
    for (auto _ : state) {
        state.PauseTiming();
        tw->frame(Time::kFixedDeltaTime);
        state.ResumeTiming();
        record(tw.world());
    }
    state.counters["bodies"] =
        static_cast<double>(tw->componentsOfType(typeInfoOf<RigidBody>()).size());
}

// 600 frames: the ring is full (500 frames of ten seconds) for the last hundred.
constexpr int kFrames = 600;

void BM_Recorder(benchmark::State& state, Scene scene) {
    InstantReplay recorder;
    run(state, scene, [&](World& w) { recorder.endFrame(w); });
    state.counters["ring_MB"] = static_cast<double>(recorder.buffer().bytesUsed()) / 1.0e6;
}

void BM_PlainFullCopy(benchmark::State& state, Scene scene) {
    PlainRecorder recorder;
    run(state, scene, [&](World& w) { recorder.record(w); });
    state.counters["ring_MB"] = static_cast<double>(recorder.bytes()) / 1.0e6;
}

BENCHMARK_CAPTURE(BM_Recorder, falling, Scene::Falling)
    ->Arg(500)
    ->Arg(2000)
    ->Iterations(kFrames)
    ->Repetitions(3)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PlainFullCopy, falling, Scene::Falling)
    ->Arg(500)
    ->Arg(2000)
    ->Iterations(kFrames)
    ->Repetitions(3)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Recorder, playground, Scene::Playground)
    ->Arg(500)
    ->Arg(2000)
    ->Iterations(kFrames)
    ->Repetitions(3)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PlainFullCopy, playground, Scene::Playground)
    ->Arg(500)
    ->Arg(2000)
    ->Iterations(kFrames)
    ->Repetitions(3)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sb

BENCHMARK_MAIN();
