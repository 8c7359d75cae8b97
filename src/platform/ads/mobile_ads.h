#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ads/ad_settings.h"
#include "platform/ads/ad_types.h"
#include "platform/scene/ref.h"
#include "platform/scene/world_module.h"

namespace sb {

class AdsBackend;
class BannerView;
class Entity;
class InterstitialAd;

// The mobile advertising SDK. Placements initialise it, create interstitials and banners and
// listen to their events; a simulated ad network answers loads on its own thread. Every event
// reaches its handlers on the main thread, at the start of a frame, so handlers may touch the
// game freely. An interstitial on screen is a full-screen overlay with a countdown and a close
// button; banners are strips at their screen position.
class MobileAds : public WorldModule {
public:
    explicit MobileAds(AdsSettings settings = {});
    ~MobileAds() override;

    const AdsSettings& settings() const;

    // Both return at once; the completion callback runs at the start of the next frame.
    void initialize(const std::string& appId);
    void initialize(std::function<void(const AdInitializationStatus&)> onComplete);
    int initializeCount() const { return initializeCount_; }
    const std::string& appId() const { return appId_; }

    std::shared_ptr<InterstitialAd> createInterstitial(const std::string& unitId);
    std::shared_ptr<BannerView> createBanner(const std::string& unitId, AdSize size,
                                             AdPosition position);

    // The interstitial on screen, or nullptr; what the overlay's buttons act on.
    InterstitialAd* showing() const;
    void closeShowing();
    void followShowing();
    // Banners on screen now.
    int visibleBannerCount() const;

    void processInput(World& world) override;

private:
    void syncOverlays(World& world);

    std::shared_ptr<AdsBackend> backend_;
    std::vector<std::function<void(const AdInitializationStatus&)>> pendingCompletions_;
    int initializeCount_ = 0;
    std::string appId_;
    Ref<Entity> interstitialOverlay_;
    std::vector<std::pair<std::weak_ptr<BannerView>, Ref<Entity>>> bannerOverlays_;
};

// Adds the SDK, with the settings read from `settingsFile` (defaults where it is missing).
void installAds(World& world, const std::string& settingsFile);

}  // namespace sb
