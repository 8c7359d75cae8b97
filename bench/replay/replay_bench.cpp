#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <unordered_set>
#include <vector>

#include "heap_in_use.h"
#include "interaction/itemSpawner_v2.h"
#include "platform/audio/audio.h"
#include "platform/data/scene_list.h"
#include "platform/physics/body_budget.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/camera.h"
#include "platform/scene/entity.h"
#include "platform/scene/time.h"
#include "replay/instant_replay.h"
#include "support/test_world.h"
#include "thread_time.h"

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

// The dressed Playground as a player fills it: the catalogue's props in turn (crates,
// barrels, carts, tyres, ...) dropped over the middle of the map in rounds of forty, each
// round a little higher and given a few frames to fall, a ragdoll every hundred props.
void playgroundHeap(TestWorld& tw, int count) {
    const SceneEntry* entry = tw->sceneList().byIndex(2);
    std::string error;
    if (!entry || !tw->loadSceneNow(entry->file, &error, entry->index)) std::abort();
    tw.step(1);
    if (Entity* ads = tw->scene().find("MapAds", true)) ads->setActive(false);
    BodyBudget::of(tw.world())->setLimit(100000);
    auto* tool = tw->scene().find("itemSpawner_v2")->getComponent<itemSpawner_v2>();
    uint32_t state = 0x2545f491u;
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state >> 8) * (1.0f / 16777216.0f);
    };
    for (int i = 0; i < count; ++i) {
        float height = 1.0f + 0.35f * static_cast<float>(i / 40);
        tool->pointOfRaycast = {-10.0f + 20.0f * next(), height + 2.0f * next(),
                                -10.0f + 20.0f * next()};
        tool->Apply_ObjectID(i % 8);
        tool->Do_Action_0();
        if (i % 100 == 50) {
            tool->Apply_ObjectID(i / 100 % 3);
            tool->Do_Action_2();
        }
        if (i % 40 == 39) tw.step(6);
    }
}

// A blast in the middle of the heap that throws it about but keeps it on the map.
void blastHeap(World& world) {
    for (Component* c : world.componentsOfType(typeInfoOf<RigidBody>()))
        static_cast<RigidBody*>(c)->addExplosionForce(600, {0, 0, 0}, 15, 1, ForceMode::Impulse);
}

enum class Scene { Falling, Playground };

// 600 frames: the ring is full (500 frames of ten seconds) for the last hundred.
constexpr int kFrames = 600;

template <class Recorder>
void run(benchmark::State& state, Scene scene, Recorder&& record) {
    TestWorld tw{scene == Scene::Playground ? TestWorld::gameAssets()
                                            : TestWorld::defaultOptions()};
    int bodies = static_cast<int>(state.range(0));
    if (scene == Scene::Playground)
        playgroundHeap(tw, bodies);
    else
        fallingBoxes(tw, bodies);
    // One fixed step a frame, as at 50 frames per second; the heap is blasted half-way.
    int frame = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (++frame == kFrames / 2) {
            state.counters["bodies"] =
                static_cast<double>(tw->componentsOfType(typeInfoOf<RigidBody>()).size());
            if (scene == Scene::Playground) blastHeap(tw.world());
        }
        tw->frame(Time::kFixedDeltaTime);
        state.ResumeTiming();
        record(tw.world());
    }
}

// Ten minutes of a player spawning and deleting on the dressed Playground, at 50 frames a
// second of game time: every frame four bodies go (the oldest first, through the world's
// destroy) and four new ones drop in (through the spawn tool), and a blast every five
// seconds keeps the lot moving. Without slots going back into service each new body would
// add one for good. The recorder sees only game time and the bodies that come and go, so the
// world is stepped as fast as it goes, nothing drawn, one fixed step a frame; a heap of 150
// keeps the physics at about 2 ms a frame while the ring still takes 2,000 births and
// deaths every ten seconds, as a heap of 2,000 did. Each game minute the recording's own
// count and the process heap (what malloc has handed out; the world's own recorder runs in
// both variants) go to stderr; the counters compare the first minute with the last.
// Arguments: bodies, minutes.
//   taskset -c 2 bench_replay --benchmark_filter=Churn
constexpr int kChurnPerFrame = 4;
constexpr int kFramesPerMinute = 60 * 50;

double heapInUseMb() {
    return static_cast<double>(heapInUseBytes()) / 1.0e6;
}

// What one churn run saw, minute by minute.
struct ChurnFigures {
    std::vector<double> recordingMb, heapMb, recordUs;
    double peakMb = 0.0;
    int born = 0;
};

template <class Recorder, class Bytes>
ChurnFigures churn(benchmark::State& state, Recorder&& record, Bytes&& bytes) {
    const int minutes = static_cast<int>(state.range(1));
    TestWorld tw{TestWorld::gameAssets()};
    // The test world records every playback for tests to read; the game keeps none.
    tw->module<Audio>()->silent()->setRecording(false);
    playgroundHeap(tw, static_cast<int>(state.range(0)));
    auto* tool = tw->scene().find("itemSpawner_v2")->getComponent<itemSpawner_v2>();
    // The bodies at the root in the order they came: the oldest go first.
    std::deque<Ref<Entity>> order;
    std::unordered_set<uint64_t> known;
    ChurnFigures fig;
    auto noteNew = [&] {
        for (Component* c : tw->componentsOfType(typeInfoOf<RigidBody>())) {
            Entity& e = c->entity();
            if (!c->isDestroyed() && !e.parent() && known.insert(e.objectId().key()).second) {
                order.emplace_back(&e);
                ++fig.born;
            }
        }
        // Ids of bodies long gone are of no use: the set must not grow with the run.
        if (known.size() > 4 * order.size() + 1024) {
            known.clear();
            for (const Ref<Entity>& e : order)
                known.insert(e.id().key());
        }
    };
    noteNew();
    fig.born = 0;
    fig.recordingMb.reserve(minutes);
    fig.heapMb.reserve(minutes);
    std::vector<double> frameUs;
    frameUs.reserve(kFramesPerMinute);
    for (int frame = 1; frame <= minutes * kFramesPerMinute; ++frame) {
        for (int k = 0; k < kChurnPerFrame && !order.empty(); ++k) {
            if (Entity* e = order.front().get()) tw->destroy(e);
            order.pop_front();
            float x = static_cast<float>((frame * kChurnPerFrame + k) % 40) - 20.0f;
            tool->pointOfRaycast = {x * 0.5f, 4.0f, static_cast<float>(k) * 2.0f - 4.0f};
            tool->Apply_ObjectID((frame + k) % 8);
            tool->Do_Action_0();
        }
        tw->frame(Time::kFixedDeltaTime);
        // The test world keeps every log line; the game does not (the map's borders write
        // one for each body a blast throws out).
        tw.log().clear();
        noteNew();
        if (frame % 250 == 0) blastHeap(tw.world());
        double t0 = threadMs();
        record(tw.world());
        frameUs.push_back((threadMs() - t0) * 1e3);
        fig.peakMb = std::max(fig.peakMb, static_cast<double>(bytes()) / 1.0e6);
        if (frame % kFramesPerMinute == 0) {
            std::sort(frameUs.begin(), frameUs.end());
            fig.recordUs.push_back(frameUs[frameUs.size() / 2]);
            frameUs.clear();
            fig.recordingMb.push_back(static_cast<double>(bytes()) / 1.0e6);
            fig.heapMb.push_back(heapInUseMb());
            std::fprintf(stderr,
                         "minute %d: recording %.2f MB, heap %.1f MB, record median %.0f us; "
                         "%d bodies, %d born so far\n",
                         frame / kFramesPerMinute, fig.recordingMb.back(), fig.heapMb.back(),
                         fig.recordUs.back(),
                         static_cast<int>(tw->componentsOfType(typeInfoOf<RigidBody>()).size()),
                         fig.born);
        }
    }
    state.counters["bodies"] =
        static_cast<double>(tw->componentsOfType(typeInfoOf<RigidBody>()).size());
    return fig;
}

void reportChurn(benchmark::State& state, const ChurnFigures& fig) {
    state.counters["born"] = fig.born;
    state.counters["first_minute_MB"] = fig.recordingMb.front();
    state.counters["last_minute_MB"] = fig.recordingMb.back();
    state.counters["peak_MB"] = fig.peakMb;
    state.counters["first_minute_heap_MB"] = fig.heapMb.front();
    state.counters["last_minute_heap_MB"] = fig.heapMb.back();
    std::vector<double> us = fig.recordUs;
    std::sort(us.begin(), us.end());
    state.counters["record_us_median"] = us[us.size() / 2];
}

bool churnArgumentsFit(benchmark::State& state) {
    if (state.range(0) >= 0 && state.range(0) <= 100000 && state.range(1) >= 1 &&
        state.range(1) <= 24 * 60)
        return true;
    state.SkipWithError("bodies must be 0..100000 and minutes 1..1440");
    return false;
}

void BM_RecorderChurn(benchmark::State& state) {
    if (!churnArgumentsFit(state)) return;
    for (auto _ : state) {
        InstantReplay recorder;
        ChurnFigures fig = churn(
            state, [&](World& w) { recorder.endFrame(w); }, [&] { return recorder.bytesUsed(); });
        state.counters["slots"] = static_cast<double>(recorder.buffer().slotCount());
        reportChurn(state, fig);
    }
}

void BM_PlainChurn(benchmark::State& state) {
    if (!churnArgumentsFit(state)) return;
    for (auto _ : state) {
        PlainRecorder recorder;
        ChurnFigures fig = churn(
            state, [&](World& w) { recorder.record(w); }, [&] { return recorder.bytes(); });
        reportChurn(state, fig);
    }
}

void BM_Recorder(benchmark::State& state, Scene scene) {
    InstantReplay recorder;
    run(state, scene, [&](World& w) { recorder.endFrame(w); });
    state.counters["ring_MB"] = static_cast<double>(recorder.bytesUsed()) / 1.0e6;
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

BENCHMARK(BM_RecorderChurn)
    ->ArgNames({"bodies", "minutes"})
    ->Args({150, 10})
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kSecond);
BENCHMARK(BM_PlainChurn)
    ->ArgNames({"bodies", "minutes"})
    ->Args({150, 10})
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kSecond);

}  // namespace
}  // namespace sb

BENCHMARK_MAIN();
