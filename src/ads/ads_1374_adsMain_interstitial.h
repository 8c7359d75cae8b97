/*
 * Ties one unit field per store to the load and show cycle of callback_interstitial, which calls
 * chooseUnit before it creates each interstitial.
 */
#pragma once

#include <string>

#include "ads/callback_interstitial.h"
#include "platform/ads/ad_settings.h"

namespace sb {

// A callback-list interstitial whose unit is chosen by the store build it serves.
class ads_1374_adsMain_interstitial : public callback_interstitial {
public:
    // Numbered from 1, so a zero matches no case in Initialize_bannerID and leaves bannerID_WORK
    // as it was.
    enum class AdsType { googlePlay = 1, amazon = 2, TEST = 3, otherMarkets = 4 };

    std::string bannerNameInAdmob;
    std::string bannerInfo;
    AdsType adsType = AdsType::googlePlay;
    std::string bannerID_googlePlay;
    std::string bannerID_amazon;
    std::string bannerID_TEST = kTestInterstitialUnit;
    std::string bannerID_otherMarkets;

    static void reflect(TypeBuilder<ads_1374_adsMain_interstitial>& t);
    void Initialize_bannerID();

protected:
    void chooseUnit() override { Initialize_bannerID(); }
    bool logsLoadAndShow() const override { return true; }
};

}  // namespace sb
