#include <benchmark/benchmark.h>

#include <string>

#include <nlohmann/json.hpp>

#include "platform/reflect/type_registry.h"
#include "support/test_world.h"

namespace sb {
namespace {

using test::TestWorld;

class Spinner : public Component {
public:
    float angle = 0.0f;
    float speed = 90.0f;
    void update() override { angle += speed * world().time().deltaTime(); }
    static void reflect(TypeBuilder<Spinner>& t) {
        t.field("angle", &Spinner::angle).field("speed", &Spinner::speed);
    }
};

class Inert : public Component {
public:
    float value = 1.0f;
    static void reflect(TypeBuilder<Inert>& t) { t.field("value", &Inert::value); }
};

void registerBenchTypes() {
    TypeRegistry::instance().add<Spinner>("BenchSpinner");
    TypeRegistry::instance().add<Inert>("BenchInert");
}

// A 20-entity template: a root with 19 children, each with a component and a reference.
std::string twentyEntityTemplate() {
    std::string children;
    for (int i = 0; i < 19; ++i) {
        if (i) children += ",";
        children += R"({"id": "c)" + std::to_string(i) + R"(", "name": "part)" + std::to_string(i) +
                    R"(", "transform": {"position": [0, )" + std::to_string(i) +
                    R"(, 0]}, "components": [{"type": "BenchInert", "value": 2}]})";
    }
    return R"({"name": "Big", "components": [{"type": "BenchSpinner"}], "children": [)" + children +
           "]}";
}

void BM_InstantiateTwentyEntityTemplate(benchmark::State& state) {
    registerBenchTypes();
    TestWorld tw;
    tw.writeAsset("templates/big.json", twentyEntityTemplate());
    auto tpl = tw->assets().load<Template>("templates/big.json");
    int n = 0;
    for (auto _ : state) {
        Entity* e = tw->instantiate(*tpl, {0, 0, 0}, Quaternion::identity());
        benchmark::DoNotOptimize(e);
        // Clear out now and then so the scene does not grow without bound.
        if (++n % 500 == 0) {
            state.PauseTiming();
            for (Entity* r : std::vector<Entity*>(tw->scene().roots()))
                tw->destroy(r);
            tw.step();
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_InstantiateTwentyEntityTemplate);

// A flat scene of n entities, each with a placement and one component.
std::string flatScene(int n) {
    std::string entities;
    for (int i = 0; i < n; ++i) {
        if (i) entities += ",";
        entities += R"({"name": "e)" + std::to_string(i) + R"(", "transform": {"position": [)" +
                    std::to_string(i % 100) + ", 0, " + std::to_string(i / 100) +
                    R"(]}, "components": [{"type": "BenchInert", "value": 2}]})";
    }
    return R"({"name": "flat", "entities": [)" + entities + "]}";
}

// The plain JSON library with its defaults on the same text: the floor under our load time.
void BM_ParseFlatSceneJsonOnly(benchmark::State& state) {
    std::string text = flatScene(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(nlohmann::json::parse(text));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ParseFlatSceneJsonOnly)
    ->Arg(10000)
    ->Arg(40000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

// Loading the scene (parse, checks, build, activation) and switching away from it again:
// items per second should hold as the scene grows.
void BM_LoadAndLeaveFlatScene(benchmark::State& state) {
    registerBenchTypes();
    TestWorld tw;
    std::string text = flatScene(static_cast<int>(state.range(0)));
    std::string errors;
    for (auto _ : state) {
        if (!tw.loadSceneText(text, &errors)) state.SkipWithError(errors.c_str());
        if (!tw.loadSceneText(R"({"name": "empty", "entities": []})", &errors))
            state.SkipWithError(errors.c_str());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LoadAndLeaveFlatScene)
    ->Arg(10000)
    ->Arg(40000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

template <class T>
void frameWith(benchmark::State& state) {
    registerBenchTypes();
    TestWorld tw;
    for (int i = 0; i < 10000; ++i)
        tw.create("e" + std::to_string(i))->addComponent<T>();
    tw.step(2);
    for (auto _ : state)
        tw.step();
}

void BM_FrameTenThousandIdleComponents(benchmark::State& state) {
    frameWith<Inert>(state);
}
void BM_FrameTenThousandTickingComponents(benchmark::State& state) {
    frameWith<Spinner>(state);
}
BENCHMARK(BM_FrameTenThousandIdleComponents);
BENCHMARK(BM_FrameTenThousandTickingComponents);

}  // namespace
}  // namespace sb

BENCHMARK_MAIN();
