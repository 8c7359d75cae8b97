/*
 * Once per pump, carries the network's answers to the advertisements, then delivers the events
 * queued by post().
 */
#include "platform/ads/ads_backend.h"

#include <algorithm>

#include "platform/ads/banner_view.h"
#include "platform/ads/interstitial_ad.h"

namespace sb {

// The constructing thread is recorded as the main thread.
AdsBackend::AdsBackend(const AdsSettings& settings)
    : settings_(settings), network_(settings.network), mainThread_(std::this_thread::get_id()) {}

void AdsBackend::post(std::weak_ptr<InterstitialAd> ad, AdEventArgs args) {
    std::lock_guard lock(queueMutex_);
    queue_.push_back({std::move(ad), std::move(args)});
}

void AdsBackend::pump(double now) {
    // An earlier time never turns the clock back.
    clock_ = std::max(clock_, now);
    for (const AdLoadAnswer& a : network_.advanceTo(clock_)) {
        bool filled = a.outcome == AdLoadOutcome::Filled;
        // Every live advertisement is offered each answer; the ticket tells them whose it is.
        for (auto& weak : interstitials)
            if (auto ad = weak.lock()) ad->loadAnswered(a.ticket, filled, a.message);
        for (auto& weak : banners)
            if (auto b = weak.lock()) b->loadAnswered(a.ticket, filled, a.message);
    }
    auto gone = [](const auto& w) { return w.expired(); };
    interstitials.erase(std::remove_if(interstitials.begin(), interstitials.end(), gone),
                        interstitials.end());
    banners.erase(std::remove_if(banners.begin(), banners.end(), gone), banners.end());

    // Only what was queued before now: events that handlers raise wait for the next frame.
    std::vector<Pending> batch;
    {
        // Held for the swap alone, so a handler may call post() during delivery without
        // deadlocking.
        std::lock_guard lock(queueMutex_);
        batch.swap(queue_);
    }
    // Events of advertisements destroyed meanwhile are dropped.
    for (Pending& p : batch)
        if (auto ad = p.ad.lock()) ad->deliver(p.args);
}

}  // namespace sb
