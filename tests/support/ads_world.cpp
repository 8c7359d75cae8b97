#include "support/ads_world.h"

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>

#include "platform/input/input.h"
#include "platform/ui/canvas.h"
#include "state/globalAdsStatus.h"
#include "state/global_adsLimiter.h"
#include "state/global_ads_appID.h"

namespace sb::test {

void restoreAdsState() {
    global_adsLimiter::firstPass = true;
    global_adsLimiter::adsCountSummary = 4;
    globalAdsStatus::Set_AdApp_UNInitialized();
    globalAdsStatus::isAdWasShown = false;
    global_ads_appID::isAppID_initialized = false;
}

AdsWorld::AdsWorld(const std::string& adsSettingsJson) {
    static std::atomic<int> counter{0};
    auto dir = std::filesystem::temp_directory_path() /
               ("sandbox-ads-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(dir / "settings");
    std::filesystem::create_directories(dir / "scenes");
    std::ofstream(dir / "settings" / "ads.json") << adsSettingsJson;
    root_ = dir.string();
    restoreAdsState();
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
    tw_.reset();
    restoreAdsState();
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
