#pragma once

namespace sb {

// Whether the advertising SDK counts as initialised with the app identifier, and whether an
// interstitial of a self-timed placement has opened in this run. Read and written on the main
// thread only: the SDK delivers its events there.
class globalAdsStatus {
public:
    globalAdsStatus() = delete;

    static bool GetAdApp_Status();
    static void Set_AdApp_Initialized();
    static void Set_AdApp_UNInitialized();
    static void Set_AdApp_InitFail();

    static inline bool isAdWasShown = false;

private:
    static inline bool isAdAppID_Initialized = false;
};

}  // namespace sb
