#include "platform/ads/ads_script.h"

#include <nlohmann/json.hpp>

#include "platform/ads/mobile_ads.h"
#include "platform/core/text_form.h"
#include "platform/scene/time.h"
#include "platform/scene/world.h"

namespace sb {

namespace {

std::string expectAd(World& world, const nlohmann::json& step) {
    MobileAds* sdk = world.module<MobileAds>();
    if (!sdk) return "this run has no advertising SDK";
    if (auto it = step.find("showing"); it != step.end()) {
        if (!it->is_boolean()) return "\"showing\" must be true or false";
        bool showing = sdk->showing() != nullptr;
        if (showing != it->get<bool>())
            return showing ? "an interstitial is on screen" : "no interstitial is on screen";
    }
    if (auto it = step.find("banners"); it != step.end()) {
        if (!it->is_number_integer()) return "\"banners\" must be a whole number";
        if (sdk->visibleBannerCount() != it->get<int>())
            return "expected " + std::to_string(it->get<int>()) + " banners on screen, found " +
                   std::to_string(sdk->visibleBannerCount());
    }
    if (auto it = step.find("timeScale"); it != step.end()) {
        if (!it->is_number()) return "\"timeScale\" must be a number";
        if (Time::timeScale() != it->get<float>())
            return "expected the time scale " + toText(it->get<float>()) + ", it is " +
                   toText(Time::timeScale());
    }
    return {};
}

}  // namespace

const std::vector<std::pair<std::string, AdsScriptStep>>& adsScriptSteps() {
    static const std::vector<std::pair<std::string, AdsScriptStep>> steps{{"expect_ad", expectAd}};
    return steps;
}

}  // namespace sb
