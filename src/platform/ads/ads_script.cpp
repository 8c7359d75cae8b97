/*
 * Implements the `expect_ad` script step, which compares the advertising state and the game's time
 * scale with the values a step names. The keys are tested in a fixed order, and the first one that
 * is malformed or does not hold ends the step with its message. adsScriptSteps publishes the
 * function under its step name.
 */
#include "platform/ads/ads_script.h"

#include <nlohmann/json.hpp>

#include "platform/ads/mobile_ads.h"
#include "platform/core/text_form.h"
#include "platform/reflect/field_codec.h"
#include "platform/scene/time.h"
#include "platform/scene/world.h"

namespace sb {

namespace {

std::string expectAd(World& world, const nlohmann::json& step) {
    MobileAds* sdk = world.module<MobileAds>();
    if (!sdk) return "this run has no advertising SDK";
    // An absent key is skipped, so a step without keys passes as soon as the SDK module exists.
    if (auto it = step.find("showing"); it != step.end()) {
        if (!it->is_boolean()) return "\"showing\" must be true or false";
        bool showing = sdk->showing() != nullptr;
        if (showing != it->get<bool>())
            return showing ? "an interstitial is on screen" : "no interstitial is on screen";
    }
    if (auto it = step.find("banners"); it != step.end()) {
        int want = 0;
        if (!intFromJson(*it, want)) return "\"banners\" must be a whole number";
        if (sdk->visibleBannerCount() != want)
            return "expected " + std::to_string(want) + " banners on screen, found " +
                   std::to_string(sdk->visibleBannerCount());
    }
    if (auto it = step.find("timeScale"); it != step.end()) {
        float want = 0.0f;
        if (!floatFromJson(*it, want)) return "\"timeScale\" must be a number";
        // The comparison has no tolerance: 0 matches a stopped game, but a scale reached by
        // arithmetic can miss by a rounding error.
        if (Time::timeScale() != want)
            return "expected the time scale " + toText(want) + ", it is " +
                   toText(Time::timeScale());
    }
    return {};
}

}  // namespace

const std::vector<std::pair<std::string, AdsScriptStep>>& adsScriptSteps() {
    // Built on the first call and kept for the rest of the run, so callers may hold on to the
    // reference.
    static const std::vector<std::pair<std::string, AdsScriptStep>> steps{{"expect_ad", expectAd}};
    return steps;
}

}  // namespace sb
