#pragma once

#include "ads/self_timed_interstitial.h"
#include "platform/ads/mobile_ads.h"

namespace sb {

// The first self-timed interstitial: offered once, timeToShow1 seconds of game time into the
// scene, on production unit 1.
class ads_1_2_AD_start : public self_timed_interstitial {
public:
    static void reflect(TypeBuilder<ads_1_2_AD_start>& t) { reflectShared(t); }

protected:
    Rules rules() const override { return {}; }
    std::string unitId(const MobileAds& sdk) const override {
        return sdk.settings().interstitialUnit1;
    }
};

}  // namespace sb
