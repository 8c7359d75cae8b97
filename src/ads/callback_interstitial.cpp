/*
 * Takes an interstitial from request to close. RequestInterstitial lets the subclass choose the
 * unit, creates the interstitial and attaches the handlers, through which the SDK's events come
 * back to set isAdLoaded, invoke the scene's callback lists and lower the budget in
 * global_adsLimiter.
 */
#include "ads/callback_interstitial.h"

#include "ads/ads_sdk_access.h"
#include "platform/core/log.h"
#include "state/global_adsLimiter.h"

namespace sb {

void callback_interstitial::loadADS() {
    if (global_adsLimiter::adsCountSummary > 0) RequestInterstitial();
    if (logsLoadAndShow()) Log::info("Загружаю рекламу");
}

void callback_interstitial::RequestInterstitial() {
    chooseUnit();
    MobileAds* sdk = adsSdk(*this);
    if (!sdk) return;
    // The earlier interstitial is replaced, not destroyed.
    interstitial = sdk->createInterstitial(bannerID_WORK);
    // Attached before the load, so the handlers are in place for its answer.
    attachInterstitialHandlers(*interstitial, this);
    interstitial->loadAd(AdRequest{});
}

void callback_interstitial::showADS() {
    // Asks the interstitial itself, because isAdLoaded stays true from an earlier load after a new
    // request.
    if (!interstitial || !interstitial->isLoaded()) return;
    if (logsLoadAndShow()) Log::info("Показываю рекламу");
    interstitial->show();
}

void callback_interstitial::HandleOnAdLoaded() {
    isAdLoaded = true;
    onAdLoaded.invoke();
}

void callback_interstitial::HandleOnAdFailedToLoad() {
    onAdFailed.invoke();
}

void callback_interstitial::HandleOnAdOpened() {
    Log::info("HandleAdOpened event received");
}

void callback_interstitial::HandleOnAdClosed() {
    // The callbacks still see the budget as it was before this interstitial.
    onAdShowEnded.invoke();
    global_adsLimiter::firstPass = false;
    // The budget is charged on closing, not on loading or showing: from 1 it falls to 0, and
    // loadADS then requests nothing.
    global_adsLimiter::adsCountSummary -= 1;
}

void callback_interstitial::HandleOnAdLeavingApplication() {
    Log::info("HandleAdLeavingApplication event received");
}

}  // namespace sb
