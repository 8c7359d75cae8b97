#pragma once

#include <cstdint>
#include <random>

#include "platform/core/math.h"

// The one random generator of the game. Seeded once per run; headless runs fix the seed.
namespace sb {

class Random {
public:
    static void seed(uint32_t seed);
    // Whole number in [a, b); a when b <= a.
    static int range(int a, int b);
    // Real number in [a, b], both ends included.
    static float range(float a, float b);
    // A real number in [0, 1].
    static float value() { return range(0.0f, 1.0f); }
    static Vector3 insideUnitSphere();

private:
    static std::mt19937& engine();
};

}  // namespace sb
