#pragma once

#include <cstdint>

namespace sb {

// Process-wide index of the ragdoll material chosen in the spawn menu. Stored as given;
// the ragdolls that read it index their material list with it.
class global_otherVals {
public:
    global_otherVals() = delete;

    static void Set_dudeMatVal(int32_t i);
    static int32_t Get_dudeMatVal();

private:
    static inline int32_t dudeMatVal = 0;
};

}  // namespace sb
