#pragma once

#include <cstdint>

namespace sb {

// The main menu's language index (0 English, 1 Russian) for the whole run; never stored.
class Translator {
public:
    Translator() = delete;
    static int32_t Get_clid() { return current_localiz_id; }
    static void Set_clid(int32_t i) { current_localiz_id = i; }

private:
    static inline int32_t current_localiz_id = 0;
};

}  // namespace sb
