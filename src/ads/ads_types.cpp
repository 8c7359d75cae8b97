/*
 * Adds the concrete ad components to the shared TypeRegistry, each under its class name. The bases
 * callback_interstitial and self_timed_interstitial have pure virtual methods and are not added;
 * their fields are described by the reflectShared call in each subclass's reflect. A new placement
 * needs its include and its own add call here.
 */
#include "ads/ads_types.h"

#include "ads/ads_1374_adsMain_interstitial.h"
#include "ads/ads_1374_loadAds.h"
#include "ads/ads_1374_showAds.h"
#include "ads/ads_1_2_AD_start.h"
#include "ads/ads_initialize_AppID.h"
#include "ads/ads_instetitUNIT.h"
#include "ads/ads_timerClass.h"
#include "ads/ads_timerResumer.h"
#include "ads/sc01_InitializedAds.h"
#include "ads/sc02_AdsIntersit.h"
#include "ads/sc02_AdsIntersit01.h"
#include "ads/sc02_showAds_Banner.h"
#include "platform/reflect/type_registry.h"

namespace sb {

void registerAdsTypes() {
    auto& r = TypeRegistry::instance();
    // The name is a separate string, so renaming a class leaves its registered name unchanged.
    r.add<ads_timerClass>("ads_timerClass");
    r.add<ads_timerResumer>("ads_timerResumer");
    r.add<ads_initialize_AppID>("ads_initialize_AppID");
    r.add<sc01_InitializedAds>("sc01_InitializedAds");
    r.add<ads_1374_adsMain_interstitial>("ads_1374_adsMain_interstitial");
    r.add<ads_1374_loadAds>("ads_1374_loadAds");
    r.add<ads_1374_showAds>("ads_1374_showAds");
    r.add<ads_instetitUNIT>("ads_instetitUNIT");
    r.add<ads_1_2_AD_start>("ads_1_2_AD_start");
    r.add<sc02_AdsIntersit01>("sc02_AdsIntersit01");
    r.add<sc02_AdsIntersit>("sc02_AdsIntersit");
    r.add<sc02_showAds_Banner>("sc02_showAds_Banner");
}

}  // namespace sb
