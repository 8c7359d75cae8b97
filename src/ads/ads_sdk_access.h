#pragma once

#include <memory>

#include "platform/ads/interstitial_ad.h"
#include "platform/ads/mobile_ads.h"
#include "platform/scene/ref.h"
#include "platform/scene/world.h"

namespace sb {

// The advertising SDK of the placement's world, or nullptr with a warning (a world built
// without it, such as a bare test world).
MobileAds* adsSdk(Component& placement);

// Attaches a placement's five handlers to its interstitial, in the SDK's order: loaded,
// failed to load, opening, closed, leaving the application. A handler whose placement has
// gone with its scene does nothing.
template <class C>
void attachInterstitialHandlers(InterstitialAd& ad, C* placement) {
    auto bind = [ref = Ref<C>(placement)](void (C::*fn)()) {
        return [ref, fn](const AdEventArgs&) {
            if (C* c = ref.get()) (c->*fn)();
        };
    };
    ad.addHandler(AdEvent::Loaded, bind(&C::HandleOnAdLoaded));
    ad.addHandler(AdEvent::FailedToLoad, bind(&C::HandleOnAdFailedToLoad));
    ad.addHandler(AdEvent::Opening, bind(&C::HandleOnAdOpened));
    ad.addHandler(AdEvent::Closed, bind(&C::HandleOnAdClosed));
    ad.addHandler(AdEvent::LeavingApplication, bind(&C::HandleOnAdLeavingApplication));
}

}  // namespace sb
