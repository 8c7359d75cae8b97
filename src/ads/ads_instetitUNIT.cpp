/*
 * Describes the placement's own fields and those shared through callback_interstitial;
 * bannerID_test is left out, so scene data has no field for it.
 */
#include "ads/ads_instetitUNIT.h"

namespace sb {

void ads_instetitUNIT::reflect(TypeBuilder<ads_instetitUNIT>& t) {
    using T = ads_instetitUNIT;
    t.field("bannerInfo", &T::bannerInfo)
        .field("bannerNameInAdmob", &T::bannerNameInAdmob)
        .field("bannerAppstoreName", &T::bannerAppstoreName)
        .field("isTesting", &T::isTesting)
        .field("bannerID", &T::bannerID);
    reflectShared(t);
}

}  // namespace sb
