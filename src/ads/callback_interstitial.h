#pragma once

#include <memory>
#include <string>

#include "platform/ads/interstitial_ad.h"
#include "platform/reflect/callback_list.h"
#include "platform/reflect/type_builder.h"

namespace sb {

// What the two callback-list interstitial placements share: they load and show only when
// called, respect the run's interstitial budget, and report every outcome through callback
// lists of the scene. They never touch the time scale and never destroy an interstitial.
class callback_interstitial : public Component {
public:
    bool isAdLoaded = false;
    CallbackList onAdLoaded;
    CallbackList onAdFailed;
    CallbackList onAdShowEnded;

    void loadADS();
    void showADS();
    void RequestInterstitial();

    void HandleOnAdLoaded();
    void HandleOnAdFailedToLoad();
    void HandleOnAdOpened();
    void HandleOnAdClosed();
    void HandleOnAdLeavingApplication();

    const std::string& unitInUse() const { return bannerID_WORK; }
    InterstitialAd* current() const { return interstitial.get(); }

protected:
    // Chooses the unit into bannerID_WORK.
    virtual void chooseUnit() = 0;
    // Whether loads and shows are written to the debug log.
    virtual bool logsLoadAndShow() const = 0;

    template <class T>
    static void reflectShared(TypeBuilder<T>& t) {
        t.field("isAdLoaded", static_cast<bool T::*>(&T::isAdLoaded))
            .field("onAdLoaded", static_cast<CallbackList T::*>(&T::onAdLoaded))
            .field("onAdFailed", static_cast<CallbackList T::*>(&T::onAdFailed))
            .field("onAdShowEnded", static_cast<CallbackList T::*>(&T::onAdShowEnded))
            .operation("loadADS", static_cast<void (T::*)()>(&T::loadADS))
            .operation("showADS", static_cast<void (T::*)()>(&T::showADS))
            .operation("RequestInterstitial", static_cast<void (T::*)()>(&T::RequestInterstitial));
    }

    std::string bannerID_WORK;
    std::shared_ptr<InterstitialAd> interstitial;
};

}  // namespace sb
