#include "ads/sc02_showAds_Banner.h"

#include "ads/ads_sdk_access.h"
#include "platform/ads/ad_settings.h"

namespace sb {

void sc02_showAds_Banner::reflect(TypeBuilder<sc02_showAds_Banner>& t) {
    t.operation("RequestBanner", &sc02_showAds_Banner::RequestBanner)
        .operation("DestroyBanner", &sc02_showAds_Banner::DestroyBanner);
}

void sc02_showAds_Banner::RequestBanner() {
    MobileAds* sdk = adsSdk(*this);
    if (!sdk) return;
    mainBanner = sdk->createBanner(kTestBannerUnit, AdSize{400, 100}, AdPosition::Bottom);
    mainBanner->loadAd(AdRequest{});
    // Shown at once: the SDK puts it up as soon as the load has finished.
    mainBanner->show();
}

void sc02_showAds_Banner::DestroyBanner() {
    if (mainBanner) mainBanner->destroy();
}

}  // namespace sb
