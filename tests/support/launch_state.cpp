#include "support/launch_state.h"

#include <cstdint>

#include "platform/core/random.h"
#include "platform/scene/time.h"
#include "state/globalAdsStatus.h"
#include "state/global_adsLimiter.h"
#include "state/global_ads_appID.h"
#include "state/global_otherVals.h"
#include "state/staticSettingsHolder.h"
#include "ui/Translator.h"
#include "ui/lg_currentLang.h"

namespace sb::test {

namespace {

// The holders as the game launches with them. Read before main(): their initial values are
// constants, so they are set before any code of the program runs.
struct LaunchState {
    bool sound = staticSettingsHolder::Get_SoundStatus();
    int32_t push = staticSettingsHolder::Get_PushValue();
    int32_t explosion = staticSettingsHolder::Explosion_power;
    int32_t map = staticSettingsHolder::map_selected;
    int32_t dudeMaterial = global_otherVals::Get_dudeMatVal();
    int32_t language = lg_currentLang::langID;
    int32_t translation = Translator::Get_clid();
    bool adShown = globalAdsStatus::isAdWasShown;
    bool adAppReady = globalAdsStatus::GetAdApp_Status();
    bool adsFirstPass = global_adsLimiter::firstPass;
    int32_t adsCount = global_adsLimiter::adsCountSummary;
    bool appIdReady = global_ads_appID::isAppID_initialized;
};

const LaunchState kLaunch;

}  // namespace

void restoreLaunchState() {
    if (staticSettingsHolder::Get_SoundStatus() != kLaunch.sound)
        staticSettingsHolder::Change_SoundStatus();
    // The push level is only stepped; at most three steps bring any level round.
    for (int i = 0; i < 3 && staticSettingsHolder::Get_PushValue() != kLaunch.push; ++i)
        staticSettingsHolder::IncreasePush();
    staticSettingsHolder::Explosion_power = kLaunch.explosion;
    staticSettingsHolder::map_selected = kLaunch.map;
    global_otherVals::Set_dudeMatVal(kLaunch.dudeMaterial);
    lg_currentLang::langID = kLaunch.language;
    Translator::Set_clid(kLaunch.translation);
    globalAdsStatus::isAdWasShown = kLaunch.adShown;
    if (kLaunch.adAppReady)
        globalAdsStatus::Set_AdApp_Initialized();
    else
        globalAdsStatus::Set_AdApp_UNInitialized();
    global_adsLimiter::firstPass = kLaunch.adsFirstPass;
    global_adsLimiter::adsCountSummary = kLaunch.adsCount;
    global_ads_appID::isAppID_initialized = kLaunch.appIdReady;
    Time::setTimeScale(1.0f);
    Time::resetPlayerControl();
    Random::seed(1);
}

}  // namespace sb::test
