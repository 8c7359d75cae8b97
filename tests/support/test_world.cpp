/*
 * Sets up, drives and takes down the world a test runs in. The constructor restores the
 * process-wide holders, settles on an asset folder and only then creates the world and its
 * modules; the destructor goes the other way. `tempAssets_` is filled only when the options named
 * no asset root, and its being empty is what sends scene text to `scratch_` and makes writeAsset
 * refuse.
 */
#include "support/test_world.h"

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "game_types.h"
#include "platform/audio/audio.h"
#include "platform/core/asset_root.h"
#include "platform/data/scene_list.h"
#include "session/session.h"
#include "support/launch_state.h"

namespace sb::test {

namespace {
std::string makeTempDir() {
    // The process id keeps test programs running side by side apart, the counter the worlds within
    // one program.
    static std::atomic<int> counter{0};
    auto dir = std::filesystem::temp_directory_path() /
               ("sandbox-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(dir / "scenes");
    std::filesystem::create_directories(dir / "templates");
    return dir.string();
}
}  // namespace

WorldOptions TestWorld::gameAssets() {
    WorldOptions o;
    o.assetRoot = defaultAssetRoot();
    return o;
}

WorldOptions TestWorld::defaultOptions() {
    WorldOptions o;
    o.assetRoot = "";  // a fresh temporary folder
    return o;
}

TestWorld::TestWorld(WorldOptions options, int physicsThreads) {
    Log::setEchoToStderr(false);
    registerAllComponentTypes();
    restoreLaunchState();
    if (options.assetRoot.empty()) {
        tempAssets_ = makeTempDir();
        options.assetRoot = tempAssets_;
    }
    world_ = std::make_unique<World>(options);
    RunOptions run;
    run.physicsThreads = physicsThreads;
    installModules(*world_, run, true);
    if (SilentBackend* silent = world_->module<Audio>()->silent()) silent->setRecording(true);
}

TestWorld::~TestWorld() {
    // The world goes first, so its own teardown can neither change the holders after they are
    // restored nor miss files deleted below.
    world_.reset();
    restoreLaunchState();
    // With an error code remove_all reports a failure instead of throwing out of the destructor.
    std::error_code ec;
    if (!tempAssets_.empty()) std::filesystem::remove_all(tempAssets_, ec);
    if (!scratch_.empty()) std::filesystem::remove_all(scratch_, ec);
}

void TestWorld::step(int frames) {
    for (int i = 0; i < frames; ++i)
        world_->frame(kFrame);
}

void TestWorld::seconds(float s) {
    // Rounds a started frame up: 0.02 s is 1.2 frames, 2.199 after the addition, so two frames are
    // stepped.
    int frames = static_cast<int>(s / kFrame + 0.999f);
    step(frames);
}

bool TestWorld::loadSceneText(const std::string& json, std::string* errors) {
    // On the game's own assets the scene goes to a folder of this world's, never into the
    // repository, where tests running side by side would overwrite each other's scene.
    if (tempAssets_.empty()) {
        if (scratch_.empty()) scratch_ = makeTempDir();
        auto path = std::filesystem::path(scratch_) / "scenes" / "test_scene.json";
        // The unnamed stream closes at the end of this statement, so the file is complete before
        // the loader opens it.
        std::ofstream(path) << json;
        return world_->loadSceneNow(path.string(), errors);
    }
    std::string path = writeAsset("scenes/test_scene.json", json);
    return world_->loadSceneNow(path, errors);
}

bool TestWorld::loadShippedScene(int index, std::string* errors) {
    const SceneEntry* entry = world_->sceneList().byIndex(index);
    if (!entry) {
        *errors = "no scene with index " + std::to_string(index);
        return false;
    }
    if (!world_->loadSceneNow(entry->file, errors, entry->index)) return false;
    step();
    return true;
}

std::string TestWorld::writeAsset(const std::string& relPath, const std::string& text) {
    if (tempAssets_.empty())
        throw std::logic_error(
            "writeAsset on the game's own assets would write into the repository");
    auto full = world_->assetRoot() / relPath;
    std::filesystem::create_directories(full.parent_path());
    std::ofstream(full) << text;
    return full.string();
}

}  // namespace sb::test
