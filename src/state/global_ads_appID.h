#pragma once

namespace sb {

// Whether the completion-callback initialiser has already initialised the SDK in this run.
class global_ads_appID {
public:
    global_ads_appID() = delete;

    static inline bool isAppID_initialized = false;
};

}  // namespace sb
