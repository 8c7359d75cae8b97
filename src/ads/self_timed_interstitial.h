#pragma once

#include <memory>
#include <string>

#include "platform/ads/interstitial_ad.h"
#include "platform/reflect/type_builder.h"

namespace sb {

class MobileAds;

// What the self-timed interstitial placements share: each initialises the SDK unless it
// counts as initialised, loads one interstitial when its scene starts, counts game time and
// offers the interstitial when its time comes, stopping game time while it is on screen.
class self_timed_interstitial : public Component {
public:
    float timeToShow1 = 60.0f;

    void start() override;
    void update() override;

    void InitializeAds();
    void InitAndLoad_Interstit();
    virtual void CountTime();
    void ShowAd();

    void HandleOnAdLoaded() {}
    void HandleOnAdFailedToLoad();
    void HandleOnAdOpened();
    void HandleOnAdClosed();
    void HandleOnAdLeavingApplication() {}

    InterstitialAd* current() const { return interstitial.get(); }
    float countedTime() const { return Timer; }

protected:
    // How one placement differs from the others.
    struct Rules {
        // The placement loads its interstitial even when the SDK already counted as initialised.
        bool loadsWhenInitialised = true;
        // "Инициализирована реклама" after initialising, and the mark set before the load.
        bool logsInitialisation = false;
        // Stops game time in ShowAd rather than when the interstitial opens, and neither
        // marks the run as having shown one nor destroys the interstitial when it closes.
        bool pausesOnShow = false;
    };
    virtual Rules rules() const = 0;
    virtual std::string unitId(const MobileAds& sdk) const = 0;

    template <class T>
    static void reflectShared(TypeBuilder<T>& t) {
        t.field("timeToShow1", static_cast<float T::*>(&T::timeToShow1))
            .operation("InitializeAds", static_cast<void (T::*)()>(&T::InitializeAds))
            .operation("InitAndLoad_Interstit",
                       static_cast<void (T::*)()>(&T::InitAndLoad_Interstit))
            .operation("CountTime", static_cast<void (T::*)()>(&T::CountTime))
            .operation("ShowAd", static_cast<void (T::*)()>(&T::ShowAd));
    }

    std::shared_ptr<InterstitialAd> interstitial;
    bool isTimerWorking = true;
    float Timer = 0.0f;
    float timeToShow = 0.0f;
};

}  // namespace sb
