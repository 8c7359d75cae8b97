/*
 * Drives a placement from scene start to close: start initialises the SDK if needed and loads an
 * interstitial, update counts game time through the virtual CountTime, and ShowAd shows what has
 * loaded. The handlers record failures and set the time scale. Subclasses differ through rules()
 * and unitId, and all share the mark in globalAdsStatus, so what one placement sets decides the
 * path the next one takes in start.
 */
#include "ads/self_timed_interstitial.h"

#include "ads/ads_sdk_access.h"
#include "platform/core/log.h"
#include "platform/scene/time.h"
#include "state/globalAdsStatus.h"

namespace sb {

void self_timed_interstitial::start() {
    timeToShow = timeToShow1;
    const Rules r = rules();
    if (globalAdsStatus::GetAdApp_Status()) {
        // The count still runs in this case, but ShowAd finds no interstitial and returns.
        if (!r.loadsWhenInitialised) return;
        InitAndLoad_Interstit();
        globalAdsStatus::Set_AdApp_Initialized();
        return;
    }
    InitializeAds();
    if (r.logsInitialisation) {
        Log::info("Инициализирована реклама");
        globalAdsStatus::Set_AdApp_Initialized();
        InitAndLoad_Interstit();
    } else {
        InitAndLoad_Interstit();
        globalAdsStatus::Set_AdApp_Initialized();
    }
}

void self_timed_interstitial::update() {
    if (isTimerWorking) CountTime();
}

void self_timed_interstitial::InitializeAds() {
    if (MobileAds* sdk = adsSdk(*this)) sdk->initialize(sdk->settings().appId);
}

void self_timed_interstitial::InitAndLoad_Interstit() {
    MobileAds* sdk = adsSdk(*this);
    if (!sdk) return;
    interstitial = sdk->createInterstitial(unitId(*sdk));
    interstitial->loadAd(AdRequest{});
    // Attached after the load has started: the SDK answers no sooner than the next frame.
    attachInterstitialHandlers(*interstitial, this);
}

void self_timed_interstitial::CountTime() {
    Timer += world().time().deltaTime();
    if (Timer >= timeToShow) {
        // Stopped before the offer, whatever comes of it: an interstitial not loaded by this frame
        // is not offered again by the count.
        isTimerWorking = false;
        ShowAd();
    }
}

void self_timed_interstitial::ShowAd() {
    if (!interstitial || !interstitial->isLoaded()) return;
    if (rules().pausesOnShow) Time::setTimeScale(0.0f);
    interstitial->show();
}

void self_timed_interstitial::HandleOnAdFailedToLoad() {
    globalAdsStatus::Set_AdApp_InitFail();
}

void self_timed_interstitial::HandleOnAdOpened() {
    // ShowAd has already stopped game time for these placements.
    if (rules().pausesOnShow) return;
    globalAdsStatus::isAdWasShown = true;
    Time::setTimeScale(0.0f);
}

void self_timed_interstitial::HandleOnAdClosed() {
    // Sets normal speed for both kinds of placement, not the scale that was in force before the
    // interstitial.
    Time::setTimeScale(1.0f);
    if (rules().pausesOnShow) return;
    if (interstitial) interstitial->destroy();
}

}  // namespace sb
