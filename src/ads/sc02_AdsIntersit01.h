#pragma once

#include "ads/self_timed_interstitial.h"
#include "platform/ads/mobile_ads.h"

namespace sb {

// A map's self-timed interstitial on production unit 2: it loads only when it is the one that
// initialises the SDK, so a player who came through the menu sees none from it.
class sc02_AdsIntersit01 : public self_timed_interstitial {
public:
    static void reflect(TypeBuilder<sc02_AdsIntersit01>& t) { reflectShared(t); }

protected:
    Rules rules() const override { return {.loadsWhenInitialised = false}; }
    std::string unitId(const MobileAds& sdk) const override {
        return sdk.settings().interstitialUnit2;
    }
};

}  // namespace sb
