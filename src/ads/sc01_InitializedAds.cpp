/*
 * Initialises the SDK with the app identifier in start, unless globalAdsStatus already counts it
 * as initialised, and then sets that mark, which the self-timed placements read when they start.
 */
#include "ads/sc01_InitializedAds.h"

#include "ads/ads_sdk_access.h"
#include "platform/core/log.h"
#include "state/globalAdsStatus.h"

namespace sb {

void sc01_InitializedAds::reflect(TypeBuilder<sc01_InitializedAds>& t) {
    t.operation("InitializeAds", &sc01_InitializedAds::InitializeAds);
}

void sc01_InitializedAds::start() {
    if (globalAdsStatus::GetAdApp_Status()) return;
    InitializeAds();
    Log::info("Инициализирована реклама");
    globalAdsStatus::Set_AdApp_Initialized();
}

void sc01_InitializedAds::InitializeAds() {
    if (MobileAds* sdk = adsSdk(*this)) sdk->initialize(sdk->settings().appId);
}

}  // namespace sb
