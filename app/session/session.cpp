/*
 * Builds a game world from the run options and carries it through a run. openSession makes the
 * world, adds a script runner when one is wanted, installs the modules and only then loads the
 * script; its caller loads a start scene and steps frames until sessionOver says stop. runHeadless
 * goes through that whole sequence itself at a fixed frame time, then writes the dump and the end
 * save. The steps that can fail log the reason and return false or nullptr, except loadStartScene,
 * which hands its message back for the caller to log.
 */
#include "session/session.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "platform/ads/ads_script.h"
#include "platform/ads/mobile_ads.h"
#include "platform/app/application.h"
#include "platform/audio/audio.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/data/json_file.h"
#include "platform/data/scene_list.h"
#include "platform/input/haptics.h"
#include "platform/input/input.h"
#include "platform/input/input_script.h"
#include "platform/physics/body_budget.h"
#include "platform/physics/physics_world.h"
#include "platform/render/overlay.h"
#include "platform/render/renderer.h"
#include "platform/scene/frame_profile.h"
#include "platform/scene/world.h"
#include "platform/ui/ui_module.h"
#include "platform/ui/ui_script.h"
#include "platform/ui/ui_types.h"
#include "replay/instant_replay.h"
#include "saves/creations.h"
#include "saves/last_session.h"
#include "saves/save_files.h"
#include "saves/save_slots.h"
#include "session/dump.h"
#include "session/frame_times.h"
#include "session/photo_steps.h"
#include "session/replay_steps.h"
#include "session/save_steps.h"
#include "session/script_runner.h"

namespace sb {

void installModules(World& world, const RunOptions& options, bool headless) {
    // Input first: the UI reads its pointer events in the same frame step.
    installInput(world, headless);
    installHaptics(world, headless);
    installUi(world);
    if (headless) {
        // Headless runs are tests, CI and the monkey: a web address is logged, never opened
        // in a browser of whoever runs them.
        world.addModule<Application>(options.lang, [](const std::vector<std::string>& argv) {
            // The last argument is what gets logged, so argv must hold at least one.
            Log::info("headless run: \"" + argv.back() + "\" is not opened");
            return true;
        });
    } else {
        installApplication(world, options.lang);
    }
    // These step functions report through a string, empty for success, which the wrapper turns
    // into a StepResult. `run = run` gives each handler its own copy: a handler is used after the
    // loop is over, and C++17 cannot capture a structured binding by name.
    auto addSteps = [](const auto& steps) {
        for (const auto& [name, run] : steps)
            ScriptRunner::registerStep(name, [run = run](World& w, const nlohmann::json& step) {
                std::string error = run(w, step);
                return error.empty() ? StepResult{} : StepResult::fail(error);
            });
    };
    // openSession loads the script after this function returns, and an unknown step name makes
    // that load fail, so the steps have to be registered by then.
    addSteps(inputScriptSteps());
    addSteps(uiScriptSteps());
    addSteps(adsScriptSteps());
    registerPhotoSteps();
    registerSaveSteps();
    registerReplaySteps();
    world.addModule<PhysicsWorld>(options.physicsThreads);
    world.addModule<BodyBudget>().setLimit(options.bodyBudget);
    // Tests and the monkey leave the player's saves alone; a played map is kept when left.
    if (!headless) world.addModule<LastSession>(savesFolder());
    world.addModule<Creations>();
    // After the UI and the physics: it records what a frame moved once the frame is over,
    // and while it plays it places things before the renderer draws them.
    world.addModule<InstantReplay>();
    world.addModule<Overlay>();
    // Headless worlds keep it without a backend: components register, nothing is drawn.
    world.addModule<Renderer>();
    installAudio(world, headless);
    installAds(world, (world.assetRoot() / "settings" / "ads.json").string());
}

// Only reads the file and adds an empty runner; `doc` goes back to the caller, which loads it once
// the modules have registered their steps. An unreadable file leaves `script` null.
bool addScript(World& world, const RunOptions& options, ScriptRunner*& script,
               nlohmann::json& doc) {
    script = nullptr;
    if (options.script.empty()) return true;
    std::string error;
    if (!readJsonFile(options.script, options.script, doc, error)) {
        Log::error("cannot read the script: " + error);
        return false;
    }
    script = &world.addModule<ScriptRunner>();
    return true;
}

// `script` points into the returned world, so it is usable only while that world lives; check the
// result for nullptr before touching it.
std::unique_ptr<World> openSession(const RunOptions& options, const SessionSetup& setup,
                                   ScriptRunner*& script) {
    Random::seed(options.seed);
    WorldOptions wo;
    if (!options.assets.empty()) wo.assetRoot = options.assets;
    wo.screenWidth = setup.screenWidth;
    wo.screenHeight = setup.screenHeight;
    auto world = std::make_unique<World>(wo);
    nlohmann::json doc;
    if (!addScript(*world, options, script, doc)) return nullptr;
    // Adds a runner only when --script has not already brought one, still ahead of the other
    // modules.
    if (!script && setup.alwaysScriptRunner) script = &world->addModule<ScriptRunner>();
    installModules(*world, options, setup.headless);
    // The metrics go to the UI module, so this must follow installModules; earlier it would find
    // no UI and do nothing.
    applyScreenMetrics(*world, options, setup.pixelsPerWindowPixel);
    std::string error;
    // A script path that got past addScript means `script` is set, so no null check is needed
    // here.
    if (!options.script.empty() && !script->load(doc, error)) {
        Log::error(options.script + ": " + error);
        return nullptr;
    }
    return world;
}

// A runner with no steps counts as finished at once, so whoever feeds steps during a run must add
// more before the last one is through.
bool sessionOver(World& world, const ScriptRunner* script) {
    if (script && (script->finished() || script->failed())) return true;
    Application* app = world.module<Application>();
    return app && app->quitRequested();
}

// A failed open puts the stream in a failed state in which writing does nothing, so the check
// after the write reports that case too.
bool writeDump(World& world, const std::string& file) {
    std::ofstream out(file);
    out << dumpWorld(world).dump(2) << "\n";
    if (!out) Log::error("cannot write the dump to " + file);
    return static_cast<bool>(out);
}

namespace {

// A note does not stop the load: it is logged as a warning and the run goes on.
bool loadStartCreation(World& world, const std::string& file) {
    std::string error, note;
    if (!loadCreation(world, savePath(file), error, note)) {
        Log::error(error);
        return false;
    }
    if (!note.empty()) Log::warning(note);
    Log::info("loaded the creation from " + savePath(file).string());
    return true;
}

bool importCreation(World& world, const std::string& file) {
    SaveSlots slots(savesFolder());
    std::string error;
    int slot = -1;
    if (!slots.importFile(world, file, slot, error)) {
        Log::error("cannot import: " + error);
        return false;
    }
    // Slots count from 0 in code and from 1 in the message: slot 0 is logged as save slot 1.
    Log::info("imported " + file + " into save slot " + std::to_string(slot + 1) + " (" +
              slots.file(slot).string() + ")");
    return true;
}

}  // namespace

// A failed load returns before the import is tried; with neither option set the result is true.
bool startCreations(World& world, const RunOptions& options) {
    if (!options.load.empty() && !loadStartCreation(world, options.load)) return false;
    return options.importSave.empty() || importCreation(world, options.importSave);
}

bool saveEndCreation(World& world, const std::string& file) {
    std::string error;
    if (!saveCreation(world, savePath(file), error)) {
        Log::error(error);
        return false;
    }
    Log::info("saved the creation to " + savePath(file).string());
    return true;
}

bool loadStartScene(World& world, const RunOptions& options, std::string& error) {
    std::string which = options.scene.empty() ? "0" : options.scene;
    // Digits only name an index; anything else (" 2" too) is a file path.
    bool digits = which.find_first_not_of("0123456789") == std::string::npos;
    if (digits) {
        // An index above 1000000 and one the scene list does not have end in the same error. "-1"
        // never gets here: its minus sign makes it a path.
        long long index = -1;
        const SceneEntry* entry = parseWholeNumber(which, 0, 1000000, index)
                                      ? world.sceneList().byIndex(static_cast<int>(index))
                                      : nullptr;
        if (!entry) {
            error =
                "no scene with index " + which + " in " + (world.assetRoot() / "scenes").string();
            return false;
        }
        return world.loadSceneNow(entry->file, &error, entry->index);
    }
    return world.loadSceneNow(which, &error);
}

// Without --profile `profile_` stays null, and the destructor then does nothing.
ProfileRun::ProfileRun(World& world, const RunOptions& options) : world_(world) {
    if (!options.profile) return;
    profile_ = std::make_unique<FrameProfile>();
    profile_->assign(typeid(PhysicsWorld), FrameProfile::Physics);
    profile_->assign(typeid(Renderer), FrameProfile::Render);
    profile_->assign(typeid(Audio), FrameProfile::Audio);
    world_.setProfile(profile_.get());
}

ProfileRun::~ProfileRun() {
    if (!profile_) return;
    // Detach first: the world outlives this object, and `profile_` is freed as soon as the
    // destructor ends.
    world_.setProfile(nullptr);
    std::fputs(profile_->report().c_str(), stdout);
    std::fflush(stdout);
}

void applyScreenMetrics(World& world, const RunOptions& options, float platformRatio) {
    UiModule* ui = world.module<UiModule>();
    if (!ui) return;
    ScreenMetrics m;
    m.pixelsPerCssPx = options.pixelRatio.value_or(platformRatio);
    const auto& [l, t, r, b] = options.safeArea;
    // The option lists left, top, right, bottom, while `safe` is filled left, right, top, bottom.
    // With a ratio of 2, insets 10, 20, 30, 40 become 20, 60, 40, 80.
    m.safe = {l * m.pixelsPerCssPx, r * m.pixelsPerCssPx, t * m.pixelsPerCssPx,
              b * m.pixelsPerCssPx};
    ui->setScreenMetrics(m);
}

// Returns 2 when the session cannot be opened, 1 for a later failure and 0 for a complete run.
int runHeadless(const RunOptions& options) {
    ScriptRunner* script = nullptr;
    std::unique_ptr<World> opened =
        openSession(options, {options.width, options.height, true, false}, script);
    if (!opened) return 2;
    World& world = *opened;
    ProfileRun profile(world, options);

    std::string error;
    if (!loadStartScene(world, options, error)) {
        Log::error(error);
        return 1;
    }
    Log::info("headless run of scene \"" + world.scene().name() + "\"");
    if (!startCreations(world, options)) return 1;
    FrameTimes* times = options.frameTimes ? &world.addModule<FrameTimes>() : nullptr;

    // Without a script the run lasts --seconds (10 by default); a script runs to its end.
    float seconds = options.seconds.value_or(script ? 3600.0f : 10.0f);
    // Adding 0.5 rounds to the nearest frame, so a quotient just under a whole number does not
    // lose one. 10 seconds give 600 frames, and the 3600-second cap on a script gives 216000.
    long frames = static_cast<long>(seconds / kHeadlessFrameTime + 0.5f);
    for (long f = 0; f < frames; ++f) {
        // The clock measures what a frame really costs; the game itself advances by the fixed
        // frame time however long that takes.
        auto begin = std::chrono::steady_clock::now();
        world.frame(kHeadlessFrameTime);
        if (times)
            times->add(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count(),
                world.lastFixedStepSeconds());
        if (sessionOver(world, script)) break;
    }
    if (times) Log::info(times->summary());
    // One more frame so that the last step's effects (end-of-frame destroys) are in the dump.
    world.frame(kHeadlessFrameTime);

    // The dump and the save come before the script's verdict, so a failed script still leaves both
    // files to look at.
    if (!options.dump.empty() && !writeDump(world, options.dump)) return 1;
    if (!options.save.empty() && !saveEndCreation(world, options.save)) return 1;
    if (script && script->failed()) return 1;
    // Reached when the frames ran out, or the game asked to quit, with steps or a wait still left.
    if (script && !script->finished()) {
        Log::error("the script did not finish within " + std::to_string(seconds) + " seconds");
        return 1;
    }
    return 0;
}

}  // namespace sb
