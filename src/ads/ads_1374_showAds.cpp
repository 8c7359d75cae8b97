/*
 * Forwards the scene operation ShowAds to showADS of the referenced placement, which does nothing
 * until its interstitial has loaded.
 */
#include "ads/ads_1374_showAds.h"

#include "platform/core/log.h"

namespace sb {

void ads_1374_showAds::reflect(TypeBuilder<ads_1374_showAds>& t) {
    t.field("myAdsBanner", &ads_1374_showAds::myAdsBanner)
        .operation("ShowAds", &ads_1374_showAds::ShowAds);
}

void ads_1374_showAds::ShowAds() {
    if (auto* placement = myAdsBanner.get())
        placement->showADS();
    else
        Log::warning("ads_1374_showAds: no myAdsBanner is set");
}

}  // namespace sb
