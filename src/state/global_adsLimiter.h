#pragma once

#include <cstdint>

namespace sb {

// How many more interstitials the callback-list placements may ask for in this run, and
// whether one of them has been closed yet. Never stored: every launch starts from 4 and true.
class global_adsLimiter {
public:
    global_adsLimiter() = delete;

    static inline bool firstPass = true;
    static inline int32_t adsCountSummary = 4;
};

}  // namespace sb
