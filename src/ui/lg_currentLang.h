#pragma once

#include <cstdint>

namespace sb {

// The language index of the per-label texts (0 English, 1 Russian) for the whole run.
class lg_currentLang {
public:
    lg_currentLang() = delete;
    static inline int32_t langID = 0;
};

}  // namespace sb
