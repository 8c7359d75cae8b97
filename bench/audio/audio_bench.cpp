// Cost of the audio module per frame with many sources in a scene (props with hit sounds),
// and of a burst of one-shots such as a chain of explosions.
#include <benchmark/benchmark.h>

#include "platform/audio/audio.h"
#include "platform/audio/audio_source.h"
#include "platform/scene/entity.h"
#include "support/test_world.h"

namespace {

void BM_FrameWithSources(benchmark::State& state) {
    sb::test::TestWorld w;
    auto clip = w->assets().get<sb::AudioClip>("sounds/hit_wood_1.wav");
    std::vector<sb::AudioSource*> sources;
    for (int i = 0; i < state.range(0); ++i) {
        sb::Entity* e = w.create("prop");
        e->transform().setPosition({float(i), 0, 0});
        sources.push_back(e->addComponent<sb::AudioSource>());
    }
    int next = 0;
    for (auto _ : state) {
        // A tenth of the props sound each frame, as in a busy pile.
        for (int k = 0; k < state.range(0) / 10; ++k)
            sources[static_cast<size_t>(next++ % state.range(0))]->playOneShot(clip);
        w->frame(sb::test::TestWorld::kFrame);
        w->module<sb::Audio>()->clearRecorded();
    }
}
BENCHMARK(BM_FrameWithSources)->Arg(100)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
