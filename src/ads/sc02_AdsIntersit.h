#pragma once

#include "ads/self_timed_interstitial.h"
#include "platform/ads/ad_settings.h"
#include "platform/ads/mobile_ads.h"

namespace sb {

// A map's self-timed interstitial on the test unit, offered at three times of game time since
// the scene started; the one interstitial loaded at the start is the one offered each time.
class sc02_AdsIntersit : public self_timed_interstitial {
public:
    float timeToShow2 = 180.0f;
    float timeToShow3 = 600.0f;

    static void reflect(TypeBuilder<sc02_AdsIntersit>& t);
    void CountTime() override;

protected:
    Rules rules() const override { return {.logsInitialisation = true, .pausesOnShow = true}; }
    std::string unitId(const MobileAds&) const override { return kTestInterstitialUnit; }
};

}  // namespace sb
