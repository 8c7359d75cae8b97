#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/ads/ad_types.h"

namespace sb {

class AdsBackend;

// A full-screen advertisement for one ad unit: load it, wait for the loaded event, show it
// once. Its events reach the attached handlers on the main thread, at the start of a frame.
class InterstitialAd : public std::enable_shared_from_this<InterstitialAd> {
public:
    InterstitialAd(std::weak_ptr<AdsBackend> backend, std::string unitId);

    const std::string& unitId() const { return unitId_; }
    void addHandler(AdEvent event, AdEventHandler handler);
    void loadAd(const AdRequest& request);
    bool isLoaded() const { return state_ == State::Loaded; }
    bool isShowing() const { return state_ == State::Showing; }
    void show();
    // Releases it: no event reaches its handlers afterwards and it leaves the screen.
    void destroy();

    // --- used by the SDK ---
    void loadAnswered(uint64_t ticket, bool filled, const std::string& message);
    void deliver(const AdEventArgs& args);
    // The player closed it, or followed it out of the game.
    void closeByPlayer();
    void followByPlayer();

private:
    enum class State { Idle, Loading, Loaded, Failed, Showing, Shown, Destroyed };
    std::weak_ptr<AdsBackend> backend_;
    std::string unitId_;
    State state_ = State::Idle;
    uint64_t ticket_ = 0;
    std::array<std::vector<AdEventHandler>, kAdEventCount> handlers_;
};

}  // namespace sb
