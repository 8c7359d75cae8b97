#pragma once

#include "ads/ads_1374_adsMain_interstitial.h"
#include "platform/reflect/type_builder.h"
#include "platform/scene/ref.h"

namespace sb {

// A scene binding that shows its placement's interstitial if one has loaded.
class ads_1374_showAds : public Component {
public:
    Ref<ads_1374_adsMain_interstitial> myAdsBanner;

    static void reflect(TypeBuilder<ads_1374_showAds>& t);
    void ShowAds();
};

}  // namespace sb
