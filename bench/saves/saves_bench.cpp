#include <benchmark/benchmark.h>

#include <filesystem>

#include "interaction/itemSpawner_v2.h"
#include "platform/data/scene_list.h"
#include "platform/physics/body_budget.h"
#include "saves/save_files.h"
#include "saves/save_slots.h"
#include "support/test_world.h"

namespace sb {
namespace {

using test::TestWorld;

void loadPlayground(TestWorld& tw) {
    const SceneEntry* entry = tw->sceneList().byIndex(2);
    std::string error;
    if (!entry || !tw->loadSceneNow(entry->file, &error, entry->index)) std::abort();
    tw.step(1);
    // Measured past the body budget on purpose: nothing may fade out under the bench.
    BodyBudget::of(tw.world())->setLimit(10000);
}

// The Playground with a creation of 2,000 bodies: small crates in layers, settled a while so
// that some still move and some sleep, as a player's heap does; with `ragdolls`, a row of
// that many figures (12 bodies each) stands in for as many crates.
struct Creation {
    TestWorld tw{TestWorld::gameAssets()};
    std::filesystem::path file =
        std::filesystem::temp_directory_path() / "sandbox-bench-saves" / "creation.json";

    explicit Creation(int ragdolls = 0) {
        loadPlayground(tw);
        auto* tool = tw->scene().find("itemSpawner_v2")->getComponent<itemSpawner_v2>();
        tool->Apply_ActionID(2);
        tool->Apply_ObjectID(0);
        for (int i = 0; i < ragdolls; ++i) {
            tool->pointOfRaycast = {-9.0f + 0.9f * static_cast<float>(i % 20), 0.0f,
                                    8.0f + 1.2f * static_cast<float>(i / 20)};
            tool->ActionChoose();
        }
        tool->Apply_ActionID(0);
        tool->Apply_ObjectID(0);
        for (int i = 0; i < 2000 - 12 * ragdolls; ++i) {
            int layer = i / 225, cell = i % 225;
            tool->pointOfRaycast = {-7.0f + 0.62f * static_cast<float>(cell % 15),
                                    0.7f * static_cast<float>(layer),
                                    -4.0f + 0.62f * static_cast<float>(cell / 15)};
            tool->Do_Action_0();
        }
        tw.seconds(2.0f);
    }
    ~Creation() {
        std::error_code ec;
        std::filesystem::remove_all(file.parent_path(), ec);
    }
};

void BM_Save2000Bodies(benchmark::State& state) {
    Creation c;
    std::string error;
    for (auto _ : state)
        if (!saveCreation(c.tw.world(), c.file, error)) state.SkipWithError(error.c_str());
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(c.file)) / 1.0e6;
}
BENCHMARK(BM_Save2000Bodies)->Unit(benchmark::kMillisecond)->Iterations(50)->Repetitions(3);

void BM_Load2000Bodies(benchmark::State& state) {
    Creation c;
    std::string error, note;
    if (!saveCreation(c.tw.world(), c.file, error)) std::abort();
    for (auto _ : state) {
        state.PauseTiming();
        loadPlayground(c.tw);
        state.ResumeTiming();
        if (!loadCreation(c.tw.world(), c.file, error, note)) state.SkipWithError(error.c_str());
    }
}
BENCHMARK(BM_Load2000Bodies)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);

// The same through the save slots, as the Save button writes them: 40 figures and 1,520
// crates, each save stamped and named, 50 saves over one slot (each keeps the one before).
void BM_SlotSave2000BodiesWithRagdolls(benchmark::State& state) {
    Creation c(40);
    SaveSlots slots(c.file.parent_path());
    std::string error;
    for (auto _ : state)
        if (!slots.save(c.tw.world(), 0, "heap", error)) state.SkipWithError(error.c_str());
    state.counters["file_MB"] =
        static_cast<double>(std::filesystem::file_size(slots.file(0))) / 1.0e6;
    state.counters["bodies"] = static_cast<double>(slots.info(0).bodies);
}
BENCHMARK(BM_SlotSave2000BodiesWithRagdolls)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50)
    ->Repetitions(3);

void BM_SlotLoad2000BodiesWithRagdolls(benchmark::State& state) {
    Creation c(40);
    SaveSlots slots(c.file.parent_path());
    std::string error, note;
    if (!slots.save(c.tw.world(), 0, "heap", error)) std::abort();
    for (auto _ : state) {
        state.PauseTiming();
        loadPlayground(c.tw);
        state.ResumeTiming();
        if (!slots.load(c.tw.world(), 0, error, note)) state.SkipWithError(error.c_str());
    }
}
BENCHMARK(BM_SlotLoad2000BodiesWithRagdolls)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(3);

}  // namespace
}  // namespace sb

BENCHMARK_MAIN();
