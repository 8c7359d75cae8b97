/*
 * Picks an axis, then draws the free coordinate on the other and a signed distance along it;
 * distances from 2 to 3 give -3 to -2 or 2 to 3.
 */
#include "interaction/random_offset.h"

#include "platform/core/random.h"

namespace sb {

Vector3 drawRandomOffset(const OffsetBounds& b) {
    if (Random::range(0, 2) == 1) {
        float x = Random::range(b.verticalXMin, b.verticalXMax);
        float m = Random::range(b.distanceMin, b.distanceMax);
        return Random::range(0, 2) == 1 ? Vector3(x, -m, 0.0f) : Vector3(x, m, 0.0f);
    }
    float y = Random::range(b.horizontalYMin, b.horizontalYMax);
    float m = Random::range(b.distanceMin, b.distanceMax);
    return Random::range(0, 2) == 1 ? Vector3(-m, y, 0.0f) : Vector3(m, y, 0.0f);
}

}  // namespace sb
