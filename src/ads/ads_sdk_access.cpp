/*
 * Finds the MobileAds module in the placement's world; callers have to handle nullptr, and the
 * warning names the entity concerned.
 */
#include "ads/ads_sdk_access.h"

#include "platform/core/log.h"
#include "platform/scene/entity.h"

namespace sb {

MobileAds* adsSdk(Component& placement) {
    MobileAds* sdk = placement.world().module<MobileAds>();
    if (!sdk) Log::warning(placement.entity().name() + ": no advertising SDK in this world");
    return sdk;
}

}  // namespace sb
