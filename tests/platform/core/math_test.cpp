#include <gtest/gtest.h>

#include "platform/core/math.h"

namespace sb {
TEST(MathSmoke, Builds) { EXPECT_EQ(Vector3(1, 2, 3).x, 1.0f); }
}  // namespace sb
