// Bursts and long runs on the real map, through the game's own tool and frame loop: a burst
// of taps in one frame (how long it takes, how much memory, what is left), and spawning and
// Delete-all over and over. (Figures tapped in past the body budget are in bench/ragdoll.)
// Times are wall and thread CPU time; run pinned to one core, e.g.
//   taskset -c 2 bench_reliability --benchmark_filter=TapBurst
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench_random.h"
#include "heap_in_use.h"
#include "interaction/itemSpawner_v2.h"
#include "interaction/tool_undoHistory.h"
#include "platform/audio/audio.h"
#include "platform/core/log.h"
#include "platform/data/scene_list.h"
#include "platform/input/input.h"
#include "platform/physics/body_budget.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/camera.h"
#include "platform/scene/entity.h"
#include "replay/instant_replay.h"
#include "support/test_world.h"
#include "thread_time.h"

extern btScalar gDeactivationTime;

namespace sb {
namespace {

using test::TestWorld;

// A size the kernel reports for this process ("VmRSS", or "VmHWM": the peak since the
// last reset), in MB.
double statusMb(const std::string& key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key + ":", 0) == 0) return std::stod(line.substr(key.size() + 1)) / 1024.0;
    return 0.0;
}
void resetPeakRss() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// A map (the Playground unless told) ready for taps on the scene: the menus, the camera and
// map controls and the map's ads put away, so that every tap reaches the tool and time never
// stops.
struct TapPlayground {
    TestWorld tw{TestWorld::gameAssets()};
    itemSpawner_v2* tool = nullptr;
    PhysicsWorld* physics = nullptr;

    explicit TapPlayground(int scene = 2) {
        // The test world records every playback for tests to read; the game keeps none.
        tw->module<Audio>()->silent()->setRecording(false);
        const SceneEntry* entry = tw->sceneList().byIndex(scene);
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

// Bare Bullet with the library's defaults holding the same crates as the game after a
// burst, at the same places on a flat ground where the map's floor is: the six seconds of
// play after the burst, stepped as the game steps (50 Hz), in thread CPU time.
double bareDefaultSixSeconds(World& world) {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld bare(&dispatcher, &broadphase, &solver, &config);
    bare.setGravity({0, -9.81f, 0});
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btDefaultMotionState>> motions;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    auto add = [&](btCollisionShape* shape, float mass, const btTransform& t) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        motions.push_back(std::make_unique<btDefaultMotionState>(t));
        bodies.push_back(std::make_unique<btRigidBody>(
            btRigidBody::btRigidBodyConstructionInfo(mass, motions.back().get(), shape, inertia)));
        bare.addRigidBody(bodies.back().get());
    };
    shapes.push_back(std::make_unique<btBoxShape>(btVector3(100, 0.5f, 100)));
    add(shapes.back().get(), 0, btTransform(btQuaternion::getIdentity(), {0, -0.5f, 0}));
    world.scene().forEachEntity([&](Entity& e) {
        auto* rb = e.getComponent<RigidBody>();
        auto* box = e.getComponent<BoxCollider>();
        if (!rb || !box || !box->enabled() || rb->isKinematic()) return;
        Vector3 half = box->size() * 0.5f;
        Vector3 s = e.transform().lossyScale();
        shapes.push_back(
            std::make_unique<btBoxShape>(btVector3(half.x * s.x, half.y * s.y, half.z * s.z)));
        Vector3 c = e.transform().transformPoint(box->center());
        Quaternion r = e.transform().rotation();
        add(shapes.back().get(), rb->mass(),
            btTransform(btQuaternion(r.x, r.y, r.z, r.w), btVector3(c.x, c.y, c.z)));
    });
    // The quiet time before sleep is one of Bullet's globals, shared with the engine.
    float saved = gDeactivationTime;
    gDeactivationTime = 2.0f;
    double t0 = threadMs();
    for (int i = 0; i < 300; ++i)
        bare.stepSimulation(0.02f, 0, 0.02f);
    double ms = threadMs() - t0;
    gDeactivationTime = saved;
    for (auto& b : bodies)
        bare.removeRigidBody(b.get());
    return ms;
}

// `taps` taps on one spot in one frame with the small crate chosen, then six seconds of play:
// the frames of the taps, the seconds after (the fades of what the budget refuses), the
// memory at the peak and the bodies left; beside the seconds after, bare Bullet with its
// defaults on the crates left. Also when what is left came to rest (playing on past the six
// seconds if need be, at most a minute; -1 if never) and the CPU time of the whole burst
// from the taps to that rest.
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
        double w0 = wallMs(), c0 = threadMs();
        pg.tap(at, taps);
        // Down in one frame, up (when the tool acts) in the next.
        pg.tw.step(2);
        state.counters["tap_frames_ms"] = wallMs() - w0;
        state.counters["tap_frames_cpu_ms"] = threadMs() - c0;
        state.PauseTiming();
        state.counters["bare_default_six_seconds_cpu_ms"] = bareDefaultSixSeconds(pg.tw.world());
        state.ResumeTiming();
        double w1 = wallMs(), c1 = threadMs();
        float restAt = -1.0f, played = 0.0f;
        double restCpu = 0.0;
        for (; played < 6.0f; played += TestWorld::kFrame) {
            pg.tw.step(1);
            if (restAt < 0.0f && pg.physics->awakeBodyCount() == 0) {
                restAt = played;
                restCpu = threadMs() - c1;
            }
        }
        state.counters["six_seconds_after_ms"] = wallMs() - w1;
        state.counters["six_seconds_after_cpu_ms"] = threadMs() - c1;
        state.counters["peak_rss_mb"] = statusMb("VmHWM");
        state.counters["bodies_left"] = pg.physics->dynamicBodyCount();
        state.counters["awake_after_six_seconds"] = pg.physics->awakeBodyCount();
        state.PauseTiming();
        double c2 = threadMs();
        for (; restAt < 0.0f && played < 60.0f; played += TestWorld::kFrame) {
            pg.tw.step(1);
            if (pg.physics->awakeBodyCount() == 0) {
                restAt = played;
                restCpu = state.counters["six_seconds_after_cpu_ms"] + threadMs() - c2;
            }
        }
        state.counters["at_rest_after_s"] = restAt;
        state.counters["burst_to_rest_cpu_ms"] = state.counters["tap_frames_cpu_ms"] + restCpu;
        state.ResumeTiming();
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

// A long session shortened: cycles of fifteen seconds of spawning (props of every kind, some
// figures and bombs that go off across the middle of the map, ten a second) and a
// Delete-all, then two
// seconds of play. A reset must be a reset: the frames of the last cycle's spawning cost what
// the first one's did and the memory after each reset stays where it was. Each cycle's
// figures go to stderr; the counters compare the first cycle with the last.
void BM_DeleteAllCycles(benchmark::State& state) {
    Log::setEchoToStderr(false);
    const int cycles = static_cast<int>(state.range(0));
    for (auto _ : state) {
        TapPlayground pg;
        BenchRandom random{0x2545f491u};
        auto next = [&random] { return random.next(); };
        std::vector<double> p99s, medians, rss, entities;
        for (int cycle = 0; cycle < cycles; ++cycle) {
            std::vector<double> frames;
            for (int spawn = 0; spawn < 150; ++spawn) {
                pg.tool->pointOfRaycast = {-10.0f + 20.0f * next(), 1.0f + 2.0f * next(),
                                           -10.0f + 20.0f * next()};
                if (spawn % 30 == 29) {
                    pg.tool->Apply_ObjectID(spawn % 3);
                    pg.tool->Do_Action_2();
                } else if (spawn % 10 == 4 || spawn % 15 == 7) {
                    // A timed bomb, or an impact bomb dropped from a little higher.
                    pg.tool->Apply_ActionID2(0);
                    pg.tool->Apply_ObjectID(spawn % 10 == 4 ? 0 : 2);
                    pg.tool->pointOfRaycast.y += spawn % 10 == 4 ? 0.0f : 4.0f;
                    pg.tool->Do_Action_1();
                } else {
                    pg.tool->Apply_ObjectID(spawn % 8);
                    pg.tool->Do_Action_0();
                }
                for (int f = 0; f < 6; ++f) {
                    double t0 = threadMs();
                    pg.tw.step(1);
                    frames.push_back(threadMs() - t0);
                }
            }
            pg.tool->DeleteAll();
            pg.tw.seconds(2.0f);
            // The test world keeps every log line; the game does not.
            pg.tw.log().clear();
            std::sort(frames.begin(), frames.end());
            p99s.push_back(frames[frames.size() * 99 / 100]);
            medians.push_back(frames[frames.size() / 2]);
            rss.push_back(statusMb("VmRSS"));
            int n = 0;
            pg.tw->scene().forEachEntity([&n](Entity&) { ++n; });
            entities.push_back(n);
            std::fprintf(stderr,
                         "cycle %d: frame median %.2f ms, p99 %.2f ms; after the reset %.1f MB, "
                         "%d entities, %d bodies\n",
                         cycle + 1, medians.back(), p99s.back(), rss.back(), n,
                         pg.physics->bodyCount());
        }
        state.counters["first_p99_ms"] = p99s.front();
        state.counters["last_p99_ms"] = p99s.back();
        state.counters["first_median_ms"] = medians.front();
        state.counters["last_median_ms"] = medians.back();
        state.counters["first_reset_mb"] = rss.front();
        state.counters["last_reset_mb"] = rss.back();
        state.counters["first_entities"] = entities.front();
        state.counters["last_entities"] = entities.back();
    }
}
BENCHMARK(BM_DeleteAllCycles)->Arg(8)->Iterations(1)->Unit(benchmark::kSecond);

// What a map holds at one moment, to tell a reset from a map that only looks reset.
struct Holdings {
    int entities = 0, bodies = 0, undoSteps = 0, undoKept = 0, replaySlots = 0;
    double rssMb = 0.0, heapMb = 0.0, replayMb = 0.0;
    std::map<std::string, int> named;  // entities by name

    static Holdings of(TapPlayground& pg) {
        Holdings h;
        pg.tw->scene().forEachEntity([&h](Entity&) { ++h.entities; });
        h.bodies = pg.physics->bodyCount();
        h.rssMb = statusMb("VmRSS");
        h.heapMb = static_cast<double>(heapInUseBytes()) / (1024.0 * 1024.0);
        pg.tw->scene().forEachEntity([&h](Entity& e) { ++h.named[e.name()]; });
        for (Component* c : pg.tw->componentsOfType(typeInfoOf<tool_undoHistory>())) {
            auto* undo = static_cast<tool_undoHistory*>(c);
            h.undoSteps += static_cast<int>(undo->undoCount());
            h.undoKept += undo->keptEntities();
        }
        if (auto* replay = pg.tw->module<InstantReplay>()) {
            h.replaySlots = static_cast<int>(replay->buffer().slotCount());
            h.replayMb = static_cast<double>(replay->buffer().bytesUsed()) / (1024.0 * 1024.0);
        }
        return h;
    }
    void print(const char* when) const {
        std::fprintf(stderr,
                     "  %s: %d entities, %d bodies, RSS %.1f MB, heap %.1f MB; undo %d steps "
                     "holding %d entities; replay %d slots, %.2f MB\n",
                     when, entities, bodies, rssMb, heapMb, undoSteps, undoKept, replaySlots,
                     replayMb);
    }
    // The names of which there are more than the map had: what a reset left behind.
    void printLeftBehind(const Holdings& map) const {
        for (const auto& [name, n] : named) {
            auto had = map.named.find(name);
            int extra = n - (had == map.named.end() ? 0 : had->second);
            if (extra > 0)
                std::fprintf(stderr, "    left behind: %d x \"%s\"\n", extra, name.c_str());
        }
    }
};

// The real long session, in game time: every half second one thing a player does, tapped on
// the screen through the tool (props, bombs placed and thrown, figures, specials; pushes,
// duplicates, resizes and deletes of what is there), and every `reset_minutes` a Delete-all.
// Each period's frames (thread CPU time: median, p99) go to stderr with what the map holds
// right after the reset and 30 s later (the blasts' smoke and scorch gone by then), beside
// what the freshly loaded map held. Arguments: scene, minutes, reset_minutes; the runs with
// three-minute periods have ten of them, so something that keeps growing shows apart from
// what only levels off (the undo history's copies come and go with its fifty steps).
//   taskset -c 2 bench_reliability --benchmark_filter=LongSession
void BM_LongSession(benchmark::State& state) {
    Log::setEchoToStderr(false);
    if (state.range(2) < 1 || state.range(1) < state.range(2) || state.range(1) > 24 * 60) {
        state.SkipWithError("minutes must be 1..1440 and hold at least one reset period");
        return;
    }
    const int scene = static_cast<int>(state.range(0));
    const int periods = static_cast<int>(state.range(1) / state.range(2));
    const int periodFrames = static_cast<int>(state.range(2)) * 60 * 60;
    for (auto _ : state) {
        TapPlayground pg(scene);
        const Holdings fresh = Holdings::of(pg);
        std::fprintf(stderr, "scene %d, %d periods of %d min\n", scene, periods,
                     static_cast<int>(state.range(2)));
        fresh.print("as loaded");
        BenchRandom random{0x9e3779b9u};
        auto next = [&random] { return random.next(); };
        auto pick = [&next](int n) { return std::min(n - 1, static_cast<int>(next() * n)); };
        const float w = static_cast<float>(pg.tw->screenWidth());
        const float h = static_cast<float>(pg.tw->screenHeight());
        // A body the player can see, to aim a tool at; the middle of the screen without one.
        auto aimAtABody = [&]() -> Vector2 {
            const auto& bodies = pg.tw->componentsOfType(typeInfoOf<RigidBody>());
            for (int tries = 0; tries < 8 && !bodies.empty(); ++tries) {
                Component* c = bodies[pick(static_cast<int>(bodies.size()))];
                if (c->isDestroyed() || static_cast<RigidBody*>(c)->isKinematic()) continue;
                Vector3 s = Camera::main(pg.tw.world())
                                ->worldToScreenPoint(c->entity().transform().position());
                if (s.z > 0 && s.x > 0 && s.x < w && s.y > 0 && s.y < h) return {s.x, s.y};
            }
            return {w * 0.5f, h * 0.4f};
        };
        auto act = [&] {
            float roll = next();
            itemSpawner_v2& tool = *pg.tool;
            Vector2 at{w * (0.2f + 0.6f * next()), h * (0.15f + 0.45f * next())};
            if (roll < 0.45f) {
                tool.Apply_ActionID(0);
                tool.Apply_ObjectID(pick(static_cast<int>(tool.itToSpawn_props.size())));
            } else if (roll < 0.6f) {
                tool.Apply_ActionID(1);
                tool.Apply_ActionID2(pick(2));
                tool.Apply_ObjectID(pick(static_cast<int>(tool.itToSpawn_bombs.size())));
            } else if (roll < 0.66f) {
                tool.Apply_ActionID(2);
                tool.Apply_ObjectID(pick(static_cast<int>(tool.itToSpawn_ragdolls.size())));
            } else if (roll < 0.7f) {
                tool.Apply_ActionID(3);
                tool.Apply_ObjectID(pick(static_cast<int>(tool.itToSpawn_special.size())));
            } else {
                // Push, delete, duplicate, enlarge, shrink (never Delete-all: that is the reset).
                static constexpr int kTools[] = {0, 0, 2, 3, 4, 5};
                tool.Apply_ActionID(4);
                tool.Apply_ActionID2(kTools[pick(6)]);
                at = aimAtABody();
            }
            tool.HandlePress(at);
        };
        std::vector<double> p99s, medians;
        std::vector<Holdings> settled;
        // Room for every period up front: what the bench keeps must not grow the heap it reads.
        p99s.reserve(periods);
        medians.reserve(periods);
        settled.reserve(periods);
        for (int period = 0; period < periods; ++period) {
            std::vector<double> frames;
            frames.reserve(periodFrames);
            int peakBodies = 0;
            for (int f = 0; f < periodFrames; ++f) {
                if (f % 30 == 0) act();
                double t0 = threadMs();
                pg.tw.step(1);
                frames.push_back(threadMs() - t0);
                peakBodies = std::max(peakBodies, pg.physics->bodyCount());
                // The test world keeps every log line; the game does not (a black hole
                // writes several a frame).
                pg.tw.log().clear();
            }
            pg.tool->DeleteAll();
            pg.tw.step(2);
            std::sort(frames.begin(), frames.end());
            medians.push_back(frames[frames.size() / 2]);
            p99s.push_back(frames[frames.size() * 99 / 100]);
            std::fprintf(stderr,
                         "period %d: frame median %.2f ms, p99 %.2f ms, max %.2f ms; at most %d "
                         "bodies\n",
                         period + 1, medians.back(), p99s.back(), frames.back(), peakBodies);
            Holdings::of(pg).print("after the reset");
            pg.tw.seconds(30.0f);
            pg.tw.log().clear();
            settled.push_back(Holdings::of(pg));
            settled.back().print("30 s later");
            settled.back().printLeftBehind(fresh);
            settled.back().named.clear();
        }
        state.counters["fresh_entities"] = fresh.entities;
        state.counters["fresh_heap_mb"] = fresh.heapMb;
        state.counters["first_p99_ms"] = p99s.front();
        state.counters["last_p99_ms"] = p99s.back();
        state.counters["first_median_ms"] = medians.front();
        state.counters["last_median_ms"] = medians.back();
        state.counters["first_settled_entities"] = settled.front().entities;
        state.counters["last_settled_entities"] = settled.back().entities;
        state.counters["first_settled_rss_mb"] = settled.front().rssMb;
        state.counters["last_settled_rss_mb"] = settled.back().rssMb;
        state.counters["first_settled_heap_mb"] = settled.front().heapMb;
        state.counters["last_settled_heap_mb"] = settled.back().heapMb;
        state.counters["max_settled_heap_mb"] =
            std::max_element(settled.begin(), settled.end(), [](const auto& a, const auto& b) {
                return a.heapMb < b.heapMb;
            })->heapMb;
    }
}
BENCHMARK(BM_LongSession)
    ->ArgNames({"scene", "minutes", "reset_minutes"})
    ->Args({2, 30, 10})
    ->Args({3, 30, 10})
    ->Args({2, 30, 3})
    ->Args({3, 30, 3})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
}  // namespace sb

BENCHMARK_MAIN();
