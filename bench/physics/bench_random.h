// A tiny seeded generator for benchmark layouts and scripts: the same numbers on every
// machine and run, apart from the game's own random generator so a bench never shifts it.
#pragma once

#include <cstdint>

namespace sb {

struct BenchRandom {
    uint32_t state;
    // A real in [0, 1).
    float next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return (state >> 8) * (1.0f / 16777216.0f);
    }
};

}  // namespace sb
