#pragma once

#include <memory>

#include "platform/ads/banner_view.h"
#include "platform/reflect/type_builder.h"

namespace sb {

// A map's banner on the test banner unit, at the bottom of the screen. It lives with its
// scene: leaving the map takes the banner away.
class sc02_showAds_Banner : public Component {
public:
    static void reflect(TypeBuilder<sc02_showAds_Banner>& t);
    void start() override { RequestBanner(); }
    void onDestroy() override { DestroyBanner(); }

    void RequestBanner();
    void DestroyBanner();

    BannerView* banner() const { return mainBanner.get(); }

private:
    std::shared_ptr<BannerView> mainBanner;
};

}  // namespace sb
