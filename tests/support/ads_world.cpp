/*
 * Builds a world on a temporary asset folder that holds the given ad settings, and removes the
 * folder again at the end. Taps go through the input module at the place where an element is
 * drawn.
 */
#include "support/ads_world.h"

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>

#include "platform/input/input.h"
#include "platform/ui/canvas.h"

namespace sb::test {

AdsWorld::AdsWorld(const std::string& adsSettingsJson) {
    static std::atomic<int> counter{0};
    // The process id separates test runs side by side, and the counter separates worlds within one
    // process.
    auto dir = std::filesystem::temp_directory_path() /
               ("sandbox-ads-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(dir / "settings");
    std::filesystem::create_directories(dir / "scenes");
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // world is created.
    std::ofstream(dir / "settings" / "ads.json") << adsSettingsJson;
    root_ = dir.string();
    WorldOptions o;
    o.assetRoot = root_;
    tw_ = std::make_unique<TestWorld>(o);
    std::string errors;
    tw_->loadSceneText(R"({"name": "Ads", "entities": [
        {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
        {"name": "EventSystem", "components": [{"type": "EventSystem"}]}]})",
                       &errors);
}

AdsWorld::~AdsWorld() {
    // The world goes first, because the folder is its asset root.
    tw_.reset();
    // With an error code remove_all does not throw on file errors, which would end the program in
    // a destructor.
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
}

bool AdsWorld::tapElement(const std::string& name) {
    Entity* e = world().scene().find(name);
    Rect r;
    if (!e || !uiScreenRect(*e, r)) return false;
    tw_->step(1);
    world().module<Input>()->scriptTap(r.center());
    tw_->step(2);
    return true;
}

}  // namespace sb::test
