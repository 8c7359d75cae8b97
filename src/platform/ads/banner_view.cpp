/*
 * Tracks one banner from load request to answer; visibility is derived from independent flags, so
 * showing and loading may happen in either order. Once destroyed, a banner ignores further loads
 * and answers.
 */
#include "platform/ads/banner_view.h"

#include "platform/ads/ads_backend.h"
#include "platform/core/log.h"

namespace sb {

BannerView::BannerView(std::weak_ptr<AdsBackend> backend, std::string unitId, AdSize size,
                       AdPosition position)
    : backend_(std::move(backend)), unitId_(std::move(unitId)), size_(size), position_(position) {}

void BannerView::loadAd(const AdRequest&) {
    auto backend = backend_.lock();
    if (!backend || destroyed_) return;
    ticket_ = backend->requestLoad(unitId_);
}

void BannerView::destroy() {
    destroyed_ = true;
    wantsShown_ = false;
}

void BannerView::loadAnswered(uint64_t ticket, bool filled, const std::string& message) {
    // Only the newest request counts: if a second loadAd stored ticket 5, an answer for ticket 4
    // changes nothing.
    if (destroyed_ || ticket != ticket_) return;
    loaded_ = filled;
    if (!filled) Log::warning("ads: the banner " + unitId_ + " did not load: " + message);
}

}  // namespace sb
