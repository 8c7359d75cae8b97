#pragma once

#include <functional>
#include <string>

namespace sb {

// What an advertisement tells its listeners, in the order a placement attaches them.
enum class AdEvent { Loaded, FailedToLoad, Opening, Closed, LeavingApplication };
inline constexpr int kAdEventCount = 5;

struct AdEventArgs {
    AdEvent event = AdEvent::Loaded;
    // Why a load failed; empty for the other events.
    std::string message;
};

using AdEventHandler = std::function<void(const AdEventArgs&)>;

// A request for an advertisement: the game asks for no targeting and no extras.
struct AdRequest {};

// A banner's size in the SDK's density-independent units.
struct AdSize {
    int width = 320;
    int height = 50;
};

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

// What the completion-callback initialisation reports (the game ignores it).
struct AdInitializationStatus {
    bool ready = true;
};

}  // namespace sb
