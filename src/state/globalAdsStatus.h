#pragma once

#include <atomic>

namespace sb {

// Whether the advertising SDK counts as initialised and whether an interstitial of a
// self-timed placement has opened in this run. The SDK's event handlers may write these from
// its own thread, so the flags are atomic. Defaults at every launch, never stored.
class globalAdsStatus {
public:
    globalAdsStatus() = delete;

    static bool GetAdApp_Status() { return isAdAppID_Initialized; }
    static void Set_AdApp_Initialized() { isAdAppID_Initialized = true; }
    static void Set_AdApp_UNInitialized() { isAdAppID_Initialized = false; }
    static void Set_AdApp_InitFail() { isAdAppID_Initialized = false; }

    static inline std::atomic<bool> isAdWasShown{false};

private:
    static inline std::atomic<bool> isAdAppID_Initialized{false};
};

}  // namespace sb
