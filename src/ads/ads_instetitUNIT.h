#pragma once

#include <string>

#include "ads/callback_interstitial.h"
#include "platform/ads/ad_settings.h"

namespace sb {

// A callback-list interstitial for one unit of the scene, or the test unit while testing.
class ads_instetitUNIT : public callback_interstitial {
public:
    std::string bannerInfo;
    std::string bannerNameInAdmob;
    std::string bannerAppstoreName;
    bool isTesting = false;
    std::string bannerID;

    static void reflect(TypeBuilder<ads_instetitUNIT>& t);

protected:
    void chooseUnit() override { bannerID_WORK = isTesting ? bannerID_test : bannerID; }
    bool logsLoadAndShow() const override { return false; }

private:
    std::string bannerID_test = kTestInterstitialUnit;
};

}  // namespace sb
