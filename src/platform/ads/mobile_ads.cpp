/*
 * Gives the game its entry point to advertising and drives it once per frame. Created
 * interstitials and banners are entered in the backend, which they share with this module. Each
 * processInput runs the waiting initialization callbacks, pumps the backend, and then brings the
 * overlay entities into line with what should be on screen.
 */
#include "platform/ads/mobile_ads.h"

#include <algorithm>

#include "platform/ads/ad_overlay.h"
#include "platform/ads/ads_backend.h"
#include "platform/ads/banner_view.h"
#include "platform/ads/interstitial_ad.h"
#include "platform/scene/entity.h"
#include "platform/scene/world.h"

namespace sb {

MobileAds::MobileAds(AdsSettings settings) : backend_(std::make_shared<AdsBackend>(settings)) {}

MobileAds::~MobileAds() = default;

const AdsSettings& MobileAds::settings() const {
    return backend_->settings();
}

void MobileAds::initialize(const std::string& appId) {
    ++initializeCount_;
    appId_ = appId;
}

void MobileAds::initialize(std::function<void(const AdInitializationStatus&)> onComplete) {
    ++initializeCount_;
    // An empty callback still counts as an initialize call but queues nothing.
    if (onComplete) pendingCompletions_.push_back(std::move(onComplete));
}

std::shared_ptr<InterstitialAd> MobileAds::createInterstitial(const std::string& unitId) {
    auto ad = std::make_shared<InterstitialAd>(backend_, unitId);
    backend_->interstitials.push_back(ad);
    return ad;
}

std::shared_ptr<BannerView> MobileAds::createBanner(const std::string& unitId, AdSize size,
                                                    AdPosition position) {
    auto banner = std::make_shared<BannerView>(backend_, unitId, size, position);
    // The backend's banner list holds weak pointers, so the caller must keep the returned pointer
    // for as long as the banner should live.
    backend_->banners.push_back(banner);
    return banner;
}

InterstitialAd* MobileAds::showing() const {
    return backend_->showing.get();
}

void MobileAds::closeShowing() {
    if (backend_->showing) backend_->showing->closeByPlayer();
}

void MobileAds::followShowing() {
    if (backend_->showing) backend_->showing->followByPlayer();
}

int MobileAds::visibleBannerCount() const {
    int n = 0;
    for (const auto& weak : backend_->banners)
        if (auto b = weak.lock(); b && b->isVisible()) ++n;
    return n;
}

void MobileAds::processInput(World& world) {
    // The list is moved out before the walk, so a callback that calls initialize again queues its
    // completion for the next frame instead of growing the vector being iterated.
    auto completions = std::move(pendingCompletions_);
    pendingCompletions_.clear();
    for (auto& done : completions)
        done(AdInitializationStatus{});
    // The network's clock is real time: a paused game does not hold advertisements back.
    backend_->pump(world.time().unscaledTime());
    // Runs last so that changes made by the callbacks above reach the overlays in the same frame.
    syncOverlays(world);
}

void MobileAds::syncOverlays(World& world) {
    // Overlays are UI entities of the current scene; a scene load takes them away, so they
    // are made again for whatever is still on screen.
    if (backend_->showing && !interstitialOverlay_)
        interstitialOverlay_ = buildInterstitialOverlay(world, settings().closeDelay);
    else if (!backend_->showing && interstitialOverlay_)
        world.destroy(interstitialOverlay_.get());
    // Clearing the reference lets the next interstitial build its own overlay, whenever the
    // destroyed entity actually goes away.
    if (!backend_->showing) interstitialOverlay_.reset();

    for (auto& weak : backend_->banners) {
        auto banner = weak.lock();
        if (!banner || !banner->isVisible()) continue;
        // Entries whose banner has expired lock to null and so cannot match the live banner looked
        // for here.
        auto known = std::find_if(bannerOverlays_.begin(), bannerOverlays_.end(),
                                  [&](const auto& p) { return p.first.lock() == banner; });
        // A banner without an entry gets one; an entry whose entity is gone keeps its place and
        // only has its overlay rebuilt.
        if (known == bannerOverlays_.end())
            bannerOverlays_.push_back({banner, buildBannerOverlay(world, *banner)});
        else if (!known->second)
            known->second = buildBannerOverlay(world, *banner);
    }
    // Second pass: drops the entries of banners that are hidden, destroyed or expired. The
    // iterator advances only past kept entries, because erase already returns the next one.
    for (auto it = bannerOverlays_.begin(); it != bannerOverlays_.end();) {
        auto banner = it->first.lock();
        if (banner && banner->isVisible()) {
            ++it;
            continue;
        }
        // The entity may already have gone with its scene, in which case only the entry is
        // removed.
        if (Entity* e = it->second.get()) world.destroy(e);
        it = bannerOverlays_.erase(it);
    }
}

void installAds(World& world, const std::string& settingsFile) {
    world.addModule<MobileAds>(loadAdsSettings(settingsFile));
}

}  // namespace sb
