#pragma once

#include <memory>
#include <string>

#include "platform/ads/ad_types.h"

namespace sb {

class AdsBackend;

// A strip advertisement at a fixed place on the screen. `show` may come before the load has
// finished: the banner appears once it has loaded.
class BannerView : public std::enable_shared_from_this<BannerView> {
public:
    BannerView(std::weak_ptr<AdsBackend> backend, std::string unitId, AdSize size,
               AdPosition position);

    const std::string& unitId() const { return unitId_; }
    AdSize size() const { return size_; }
    AdPosition position() const { return position_; }
    void loadAd(const AdRequest& request);
    void show() { wantsShown_ = true; }
    void hide() { wantsShown_ = false; }
    void destroy();

    bool isLoaded() const { return loaded_; }
    bool isDestroyed() const { return destroyed_; }
    // On screen now: asked to show, loaded and not destroyed.
    bool isVisible() const { return wantsShown_ && loaded_ && !destroyed_; }

    // --- used by the SDK ---
    uint64_t ticket() const { return ticket_; }
    void loadAnswered(uint64_t ticket, bool filled, const std::string& message);

private:
    std::weak_ptr<AdsBackend> backend_;
    std::string unitId_;
    AdSize size_;
    AdPosition position_;
    uint64_t ticket_ = 0;
    bool loaded_ = false;
    bool wantsShown_ = false;
    bool destroyed_ = false;
};

}  // namespace sb
