#pragma once

#include <memory>
#include <string>

#include "platform/ads/mobile_ads.h"
#include "support/test_world.h"

namespace sb::test {

// A test world whose advertising SDK reads `adsSettingsJson` as its settings file, with an
// event system and a camera so that taps reach the overlays.
class AdsWorld {
public:
    explicit AdsWorld(const std::string& adsSettingsJson = R"({"network": {"fillRate": 1,
        "failureRate": 0, "loadLatency": 0.5, "seed": 3}, "closeDelay": 2})");
    ~AdsWorld();

    TestWorld& tw() { return *tw_; }
    World& world() { return tw_->world(); }
    MobileAds& sdk() { return *world().module<MobileAds>(); }
    // Taps the centre of an element of the current scene found by name.
    bool tapElement(const std::string& name);

private:
    std::string root_;
    std::unique_ptr<TestWorld> tw_;
};

}  // namespace sb::test
