#include "platform/core/random.h"

namespace sb {

std::mt19937& Random::engine() {
    static std::mt19937 gen(12345u);
    return gen;
}

void Random::seed(uint32_t seed) {
    engine().seed(seed);
}

int Random::range(int a, int b) {
    if (b <= a) return a;
    std::uniform_int_distribution<int> d(a, b - 1);
    return d(engine());
}

float Random::range(float a, float b) {
    if (b <= a) return a;
    // Draw on 24 bits and scale to the closed interval so that b itself can come out.
    uint32_t bits = engine()() >> 8;
    float t = static_cast<float>(bits) / static_cast<float>((1u << 24) - 1u);
    float v = a + (b - a) * t;
    return v > b ? b : v;
}

Vector3 Random::insideUnitSphere() {
    for (;;) {
        Vector3 v{range(-1.0f, 1.0f), range(-1.0f, 1.0f), range(-1.0f, 1.0f)};
        if (v.sqrMagnitude() <= 1.0f) return v;
    }
}

}  // namespace sb
