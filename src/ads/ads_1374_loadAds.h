#pragma once

#include "ads/ads_1374_adsMain_interstitial.h"
#include "platform/reflect/type_builder.h"
#include "platform/scene/ref.h"

namespace sb {

// Asks its placement for an interstitial once, a little while after the scene started.
class ads_1374_loadAds : public Component {
public:
    float timeBeforeLoad_firstTime = 3.0f;
    Ref<ads_1374_adsMain_interstitial> myAdsBanner;

    static void reflect(TypeBuilder<ads_1374_loadAds>& t);
    void start() override;

private:
    Routine loadLater();
};

}  // namespace sb
