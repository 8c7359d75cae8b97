#pragma once

#include "platform/core/math.h"

namespace sb {

// Bounds of a random offset: vertical offsets are (x, ±m, 0), horizontal ones (±m, y, 0).
struct OffsetBounds {
    float verticalXMin, verticalXMax;
    float horizontalYMin, horizontalYMax;
    float distanceMin, distanceMax;
};

// Draws, in this order: vertical or horizontal, the free coordinate, the distance, the sign.
Vector3 drawRandomOffset(const OffsetBounds& bounds);

}  // namespace sb
