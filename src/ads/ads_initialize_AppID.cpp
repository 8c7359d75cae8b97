/*
 * Initialises the SDK from start and records that in global_ads_appID, so that later instances
 * return at once.
 */
#include "ads/ads_initialize_AppID.h"

#include "ads/ads_sdk_access.h"
#include "state/global_ads_appID.h"

namespace sb {

void ads_initialize_AppID::reflect(TypeBuilder<ads_initialize_AppID>& t) {
    t.field("appName", &ads_initialize_AppID::appName);
}

void ads_initialize_AppID::start() {
    if (global_ads_appID::isAppID_initialized) return;
    MobileAds* sdk = adsSdk(*this);
    // The flag stays false here, so a later instance tries again.
    if (!sdk) return;
    sdk->initialize([](const AdInitializationStatus&) {});
    global_ads_appID::isAppID_initialized = true;
}

}  // namespace sb
