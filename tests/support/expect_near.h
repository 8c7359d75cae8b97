#pragma once

#include <gtest/gtest.h>

#include "platform/core/math.h"

namespace sb::test {

// Two vectors agree axis by axis within `tolerance`; a failure names the axis.
inline void expectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << "x";
    EXPECT_NEAR(actual.y, expected.y, tolerance) << "y";
    EXPECT_NEAR(actual.z, expected.z, tolerance) << "z";
}

}  // namespace sb::test
