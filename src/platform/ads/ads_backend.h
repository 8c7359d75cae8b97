#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/ads/ad_network.h"
#include "platform/ads/ad_settings.h"
#include "platform/ads/ad_types.h"

namespace sb {

class BannerView;
class InterstitialAd;

// What the SDK's objects share: the network, the clock and the queue of events waiting for
// the main thread. Advertisements hold it weakly, so an advertisement that outlives the SDK
// (a test holding on to one) does nothing instead of touching freed memory.
class AdsBackend {
public:
    explicit AdsBackend(const AdsSettings& settings);

    const AdsSettings& settings() const { return settings_; }
    double clock() const { return clock_; }
    std::thread::id mainThread() const { return mainThread_; }

    uint64_t requestLoad(const std::string& unit) { return network_.requestLoad(unit, clock_); }
    void post(std::weak_ptr<InterstitialAd> ad, AdEventArgs args);

    // The interstitial on screen (at most one) and the banners that want to be seen.
    std::shared_ptr<InterstitialAd> showing;
    std::vector<std::weak_ptr<BannerView>> banners;
    std::vector<std::weak_ptr<InterstitialAd>> interstitials;

    // Moves the clock, hands the network's answers to their advertisements and delivers every
    // event queued before this call, on the calling (main) thread.
    void pump(double now);

private:
    struct Pending {
        std::weak_ptr<InterstitialAd> ad;
        AdEventArgs args;
    };
    AdsSettings settings_;
    SimulatedAdNetwork network_;
    double clock_ = 0.0;
    std::thread::id mainThread_;
    std::mutex queueMutex_;
    std::vector<Pending> queue_;
};

}  // namespace sb
