// The monkey: plays a map headless with a random script over every action and catalogue
// entry of the map's interaction tool and every menu button it can see, and checks the
// world each frame — no position is non-finite, no body lies under the map's floor for long,
// the entity count stays bounded. It writes the script it played (replay it with
// `sandbox --headless --scene N --seed K --script FILE`) step by step as it plays, and
// prints its figures.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "game_types.h"
#include "interaction/itemSpawner_v2.h"
#include "platform/app/application.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/camera.h"
#include "platform/scene/entity.h"
#include "platform/scene/ref.h"
#include "platform/scene/scene.h"
#include "platform/scene/world.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_module.h"
#include "replay/instant_replay.h"
#include "session/options.h"
#include "session/script_runner.h"
#include "session/session.h"

namespace {

using nlohmann::json;
using namespace sb;

struct MonkeyOptions {
    std::string scene = "2";
    float seconds = 60.0f;
    unsigned seed = 1;
    std::string scriptOut;
    int maxEntities = 5000;
    float underMapSeconds = 3.0f;
};

const char* kUsage =
    "usage: monkey [--scene N|PATH] [--seconds S] [--seed K] [--script OUT.json]\n"
    "              [--max-entities N] [--under-map-seconds S]\n";

bool parse(int argc, char** argv, MonkeyOptions& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (i + 1 >= argc) return false;
        std::string v = argv[++i];
        long long n = 0;
        bool ok = true;
        if (a == "--scene") {
            o.scene = v;
        } else if (a == "--script") {
            o.scriptOut = v;
        } else if (a == "--seconds") {
            ok = parseNumber(v, 0.001f, 1e6f, o.seconds);
        } else if (a == "--seed") {
            ok = parseWholeNumber(v, 0, 0xffffffffll, n);
            o.seed = static_cast<unsigned>(n);
        } else if (a == "--max-entities") {
            ok = parseWholeNumber(v, 1, 10000000, n);
            o.maxEntities = static_cast<int>(n);
        } else if (a == "--under-map-seconds") {
            ok = parseNumber(v, 0.0f, 1e6f, o.underMapSeconds);
        } else {
            return false;
        }
        if (!ok) {
            std::fprintf(stderr, "monkey: %s: \"%s\" is not a number in range\n", a.c_str(),
                         v.c_str());
            return false;
        }
    }
    return true;
}

// The map's static geometry as seen at the start: its floor height and its footprint.
struct MapBounds {
    float floorY = 0.0f;
    float minX = 0.0f, maxX = 0.0f, minZ = 0.0f, maxZ = 0.0f;
    bool inside(Vector3 p) const {
        return p.x >= minX && p.x <= maxX && p.z >= minZ && p.z <= maxZ;
    }
};

MapBounds measureMap(World& world) {
    MapBounds b{1e30f, 1e30f, -1e30f, 1e30f, -1e30f};
    world.scene().forEachEntity([&](Entity& e) {
        if (!e.activeInHierarchy() || !e.getComponent<Collider>() ||
            e.getComponentInParent<RigidBody>())
            return;
        Vector3 p = e.transform().position();
        Vector3 s = e.transform().lossyScale();
        b.floorY = std::min(b.floorY, p.y - std::fabs(s.y) * 0.5f);
        b.minX = std::min(b.minX, p.x - std::fabs(s.x) * 0.5f);
        b.maxX = std::max(b.maxX, p.x + std::fabs(s.x) * 0.5f);
        b.minZ = std::min(b.minZ, p.z - std::fabs(s.z) * 0.5f);
        b.maxZ = std::max(b.maxZ, p.z + std::fabs(s.z) * 0.5f);
    });
    if (b.floorY > 1e29f) b = {0.0f, -50.0f, 50.0f, -50.0f, 50.0f};
    return b;
}

class Monkey {
public:
    Monkey(World& world, ScriptRunner& runner, const MonkeyOptions& o)
        : world_(world), runner_(runner), options_(o), rng_(o.seed) {}

    bool start(std::string& error) {
        sceneChanged();
        return extend(error);
    }

    // Keeps the script one step ahead: new steps go in while the last wait runs, so that a
    // replay from the written file meets each step on the same frame.
    bool extend(std::string& error) {
        if (runner_.pendingSteps() > 0) return true;
        json steps = json::array();
        chooseSteps(steps);
        steps.push_back({{"step", "wait"}, {"seconds", uniform(0.05f, 0.6f)}});
        for (const auto& s : steps)
            record(s);
        return runner_.load(steps, error);
    }

    // A button may have opened another scene (the menu, a restart): its tool and floor.
    void sceneChanged() {
        scene_ = &world_.scene();
        spawner_.reset();
        world_.scene().forEachEntity([&](Entity& e) {
            if (!spawner_)
                if (auto* s = e.getComponent<itemSpawner_v2>()) spawner_ = s;
        });
        bounds_ = measureMap(world_);
        under_.clear();
        if (spawner_ && plan_.empty()) {
            // Every action with each of its catalogue entries and second choices once, in
            // random order, before random ones.
            const std::vector<Asset<Template>>* catalogues[] = {&spawner_->itToSpawn_props,
                                                                &spawner_->itToSpawn_bombs,
                                                                &spawner_->itToSpawn_ragdolls,
                                                                &spawner_->itToSpawn_special,
                                                                nullptr,
                                                                &spawner_->itToSpawn_structures,
                                                                &spawner_->itToSpawn_bombs};
            for (int action = 0; action <= 6; ++action) {
                int entries = catalogues[action]
                                  ? std::max(1, static_cast<int>(catalogues[action]->size()))
                                  : 1;
                int seconds = action == 1 ? 2 : action == 4 ? 6 : 1;
                for (int second = 0; second < seconds; ++second)
                    for (int entry = 0; entry < entries; ++entry)
                        plan_.push_back({action, second, entry});
            }
            std::shuffle(plan_.begin(), plan_.end(), rng_);
        }
    }

    // The world's health after a frame; false with the reason.
    bool check(float now, std::string& error) {
        if (&world_.scene() != scene_) sceneChanged();
        int count = 0;
        bool ok = true;
        const InstantReplay* replay = world_.module<InstantReplay>();
        const bool replaying = replay && replay->active();
        if (replaying) under_.clear();
        world_.scene().forEachEntity([&](Entity& e) {
            ++count;
            if (!ok) return;
            Vector3 p = e.transform().position();
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
                error = "\"" + e.name() + "\" has a non-finite position";
                ok = false;
                return;
            }
            RigidBody* rb = e.getComponent<RigidBody>();
            if (!rb || rb->isKinematic() || !e.activeInHierarchy()) return;
            // During an instant replay the world stands still and the replay places the
            // bodies, a body not yet born far out of sight: no physics to judge.
            if (replaying) return;
            uint32_t id = e.objectId().index;
            if (p.y >= bounds_.floorY - 1.0f) {
                under_.erase(id);
                return;
            }
            if (!bounds_.inside(p)) {
                // Off the edge of the map: falling is what it should do.
                offEdge_.insert({id, true});
                return;
            }
            auto [it, fresh] = under_.insert({id, now});
            if (!fresh && now - it->second > options_.underMapSeconds) {
                error = "\"" + e.name() + "\" lies under the map's floor (y " +
                        std::to_string(p.y) + ") for more than " +
                        std::to_string(options_.underMapSeconds) + " s";
                ok = false;
            }
        });
        peakEntities_ = std::max(peakEntities_, count);
        if (ok && count > options_.maxEntities) {
            error = std::to_string(count) + " entities, more than " +
                    std::to_string(options_.maxEntities);
            ok = false;
        }
        return ok;
    }

    int peakEntities() const { return peakEntities_; }
    size_t bodiesOffTheEdge() const { return offEdge_.size(); }
    size_t steps() const { return steps_; }
    size_t buttonsTapped() const { return tapped_.size(); }
    size_t planLeft() const { return plan_.size() - planNext_; }

private:
    struct Choice {
        int action, second, entry;
    };

    // Appends a step to the script file at once, the list closed after it: a run that
    // crashes or hangs still leaves the script that led there.
    void record(const json& step) {
        ++steps_;
        if (options_.scriptOut.empty()) return;
        if (!out_.is_open()) {
            out_.open(options_.scriptOut, std::ios::trunc);
            out_ << "[";
        } else {
            out_.seekp(closing_);
            out_ << ",";
        }
        out_ << "\n " << step.dump();
        closing_ = out_.tellp();
        out_ << "\n]\n";
        out_.flush();
    }

    float uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng_); }
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

    json callSpawner(const char* op, int arg) const {
        return {{"step", "call"},
                {"entity", spawner_->entity().name()},
                // The tap before it may leave the map: then there is no tool to call.
                {"optional", true},
                {"component", "itemSpawner_v2"},
                {"operation", op},
                {"argument", arg}};
    }

    void chooseSteps(json& steps) {
        int roll = below(100);
        if (spawner_ && roll < 30) {
            // The next untried action and entry, then random ones.
            Choice c = planNext_ < plan_.size() ? plan_[planNext_++]
                                                : plan_[below(static_cast<int>(plan_.size()))];
            steps.push_back(callSpawner("Apply_ActionID", c.action));
            steps.push_back(callSpawner("Apply_ActionID2", c.second));
            steps.push_back(callSpawner("Apply_ObjectID", c.entry));
            steps.push_back(tapMap());
        } else if (roll < 55) {
            tapButton(steps);
        } else if (roll < 90) {
            steps.push_back(tapMap());
        } else if (roll < 95) {
            float w = static_cast<float>(world_.screenWidth());
            float h = static_cast<float>(world_.screenHeight());
            steps.push_back({{"step", "drag"},
                             {"from", {uniform(0, w), uniform(0, h)}},
                             {"to", {uniform(0, w), uniform(0, h)}},
                             {"seconds", uniform(0.1f, 0.5f)}});
        } else {
            const char* axes[] = {"Horizontal", "Vertical"};
            steps.push_back({{"step", "hold_axis"},
                             {"axis", axes[below(2)]},
                             {"value", uniform(-1.0f, 1.0f)},
                             {"seconds", uniform(0.1f, 0.8f)}});
        }
    }

    // A tap on the screen point of a random spot of the map (or anywhere, now and then).
    json tapMap() {
        float w = static_cast<float>(world_.screenWidth());
        float h = static_cast<float>(world_.screenHeight());
        Vector2 at{uniform(0, w), uniform(0, h)};
        Camera* cam = Camera::main(world_);
        if (cam && below(4) != 0) {
            Vector3 p{uniform(bounds_.minX, bounds_.maxX), bounds_.floorY + uniform(0.0f, 3.0f),
                      uniform(bounds_.minZ, bounds_.maxZ)};
            // Half the time on a body, for the tools that act on what they hit.
            std::vector<Vector3> bodies;
            world_.scene().forEachEntity([&](Entity& e) {
                RigidBody* rb = e.getComponent<RigidBody>();
                if (rb && !rb->isKinematic() && e.activeInHierarchy())
                    bodies.push_back(e.transform().position());
            });
            if (!bodies.empty() && below(2) == 0)
                p = bodies[below(static_cast<int>(bodies.size()))];
            Vector3 s = cam->worldToScreenPoint(p);
            if (s.z > 0.0f && s.x >= 0 && s.x <= w && s.y >= 0 && s.y <= h) at = {s.x, s.y};
        }
        return {{"step", "tap"}, {"x", at.x}, {"y", at.y}};
    }

    // A tap on a visible button, the untapped ones first.
    void tapButton(json& steps) {
        UiModule* ui = world_.module<UiModule>();
        if (!ui) return;
        std::vector<UiElement> fresh, all;
        for (const UiElement& el : ui->layout(world_)) {
            Button* b = el.entity->getComponent<Button>();
            if (!b || !b->interactable || quits(*b)) continue;
            all.push_back(el);
            if (!tapped_.count(key(el))) fresh.push_back(el);
        }
        const auto& pool = fresh.empty() ? all : fresh;
        if (pool.empty()) return;
        const UiElement& el = pool[below(static_cast<int>(pool.size()))];
        tapped_.insert({key(el), true});
        Vector2 c = el.rect.center();
        steps.push_back({{"step", "tap"}, {"x", c.x}, {"y", c.y}});
    }
    // A button that ends the game would end the run too: the monkey leaves it alone.
    static bool quits(const Button& b) {
        for (const Callback& c : b.onClick.calls())
            if (c.operation == "QuitApp") return true;
        return false;
    }
    static std::string key(const UiElement& el) {
        return el.entity->name() + "@" + std::to_string(static_cast<int>(el.rect.x)) + "," +
               std::to_string(static_cast<int>(el.rect.y));
    }

    World& world_;
    ScriptRunner& runner_;
    MonkeyOptions options_;
    std::mt19937 rng_;
    Ref<itemSpawner_v2> spawner_;
    const Scene* scene_ = nullptr;
    MapBounds bounds_;
    std::vector<Choice> plan_;
    size_t planNext_ = 0;
    size_t steps_ = 0;
    std::ofstream out_;
    std::ofstream::pos_type closing_{};
    std::map<uint32_t, float> under_;
    std::map<uint32_t, bool> offEdge_;
    std::map<std::string, bool> tapped_;
    int peakEntities_ = 0;
};

long peakMemoryMb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024;
}

}  // namespace

int main(int argc, char** argv) {
    MonkeyOptions o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr, "%s", kUsage);
        return 2;
    }
    registerAllComponentTypes();
    Log::setEchoToStderr(false);
    RunOptions run;
    run.scene = o.scene;
    run.seed = o.seed;
    SessionSetup setup;
    setup.alwaysScriptRunner = true;
    ScriptRunner* script = nullptr;
    std::unique_ptr<World> opened = openSession(run, setup, script);
    if (!opened) return 2;
    World& world = *opened;
    ScriptRunner& runner = *script;
    std::string error;
    if (!loadStartScene(world, run, error)) {
        std::fprintf(stderr, "monkey: %s\n", error.c_str());
        return 2;
    }
    Monkey monkey(world, runner, o);
    if (!monkey.start(error)) {
        std::fprintf(stderr, "monkey: %s\n", error.c_str());
        return 2;
    }

    std::vector<double> frameMs;
    long frames = static_cast<long>(o.seconds / kHeadlessFrameTime + 0.5f);
    bool ok = true;
    for (long f = 0; f < frames && ok; ++f) {
        auto t0 = std::chrono::steady_clock::now();
        world.frame(kHeadlessFrameTime);
        frameMs.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count());
        float now = static_cast<float>(f + 1) * kHeadlessFrameTime;
        if (runner.failed()) {
            error = "the script failed: " + runner.error();
            ok = false;
        } else {
            ok = monkey.check(now, error) && monkey.extend(error);
        }
        // A replay ends where the game asked to quit (Escape in the main menu): so does this.
        Application* app = world.module<Application>();
        if (app && app->quitRequested()) {
            std::printf("monkey: the game quit at %.2f s\n", static_cast<double>(now));
            break;
        }
    }
    std::sort(frameMs.begin(), frameMs.end());
    double median = frameMs.empty() ? 0.0 : frameMs[frameMs.size() / 2];
    double p99 = frameMs.empty() ? 0.0 : frameMs[frameMs.size() * 99 / 100];
    std::printf(
        "monkey: scene %s \"%s\" seed %u: %.1f game s, %zu frames, %zu steps, %zu buttons tapped, "
        "%zu action/entry pairs left, peak %d entities, %zu bodies fell off the edge, peak "
        "memory %ld MB, frame time median %.2f ms, p99 %.2f ms, max %.2f ms\n",
        o.scene.c_str(), world.scene().name().c_str(), o.seed,
        static_cast<double>(frameMs.size()) * kHeadlessFrameTime, frameMs.size(), monkey.steps(),
        monkey.buttonsTapped(), monkey.planLeft(), monkey.peakEntities(), monkey.bodiesOffTheEdge(),
        peakMemoryMb(), median, p99, frameMs.empty() ? 0.0 : frameMs.back());
    if (!ok) {
        std::fprintf(stderr, "monkey: FAILED at %.2f s: %s\n",
                     static_cast<double>(frameMs.size()) * kHeadlessFrameTime, error.c_str());
        return 1;
    }
    return 0;
}
