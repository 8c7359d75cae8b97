/*
 * Fixes the conventions of the math core that other code depends on: left-handed axes, the order
 * of Euler turns, clamped interpolation, the text form of values and the bounds of random ranges.
 * Rotations are mostly judged by what they do to a vector or by the angle between them, because
 * different numbers can describe the same turn.
 */
#include <gtest/gtest.h>

#include "platform/core/math.h"
#include "platform/core/random.h"
#include "platform/core/text_form.h"
#include "support/expect_near.h"

namespace sb {
namespace {

using test::expectNear;

TEST(Quaternion, SingleAxisTurnsFollowTheLeftHandedAxes) {
    struct Case {
        Vector3 euler, input, expected;
    };
    const Case cases[] = {
        {{0, 90, 0}, Vector3::forward(), Vector3::right()},  // yaw right
        {{90, 0, 0}, Vector3::forward(), Vector3::down()},   // pitch nose down
        {{0, 0, 90}, Vector3::right(), Vector3::up()},       // roll
        {{0, 180, 0}, Vector3::forward(), Vector3::back()},
        {{0, -90, 0}, Vector3::forward(), Vector3::left()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "euler " << c.euler.x << "," << c.euler.y << "," << c.euler.z);
        // Multiplying a quaternion by a vector turns the vector. A yaw of +90 takes forward to
        // right; in a right-handed convention the sign would be the other way round.
        expectNear(Quaternion::euler(c.euler) * c.input, c.expected);
    }
}

TEST(Quaternion, EulerComposesYawPitchRollWithRollFirst) {
    Quaternion q = Quaternion::euler(30, 40, 50);
    // A product applies its right-hand factor first, so the vector is rolled by 50, then pitched
    // by 30, then yawed by 40.
    Quaternion composed = Quaternion::angleAxis(40, Vector3::up()) *
                          Quaternion::angleAxis(30, Vector3::right()) *
                          Quaternion::angleAxis(50, Vector3::forward());
    expectNear(q * Vector3(1, 2, 3), composed * Vector3(1, 2, 3));
    // Roll-first order differs from the other order for the same angles.
    Quaternion other = Quaternion::angleAxis(50, Vector3::forward()) *
                       Quaternion::angleAxis(30, Vector3::right()) *
                       Quaternion::angleAxis(40, Vector3::up());
    // Shows that the chosen angles and vector can tell the two orders apart; otherwise the check
    // above would prove little.
    EXPECT_GT((q * Vector3(1, 2, 3) - other * Vector3(1, 2, 3)).magnitude(), 0.1f);
}

TEST(Quaternion, EulerAnglesReadBackInZeroTo360) {
    struct Case {
        Vector3 in, out;
    };
    const Case cases[] = {
        {{10, 20, 30}, {10, 20, 30}},       {{-10, 0, 0}, {350, 0, 0}}, {{0, -90, 0}, {0, 270, 0}},
        {{0, 0, -45}, {0, 0, 315}},         {{0, 370, 0}, {0, 10, 0}},  {{0, 0, 0}, {0, 0, 0}},
        {{-30, -60, -90}, {330, 300, 270}},
    };
    for (const auto& c : cases) {
        Vector3 e = Quaternion::euler(c.in).eulerAngles();
        SCOPED_TRACE(testing::Message() << c.in.x << "," << c.in.y << "," << c.in.z);
        // The range is half open: -10 reads back as 350 and 370 as 10, while a full turn must read
        // as 0 and not 360.
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(e[i], 0.0f);
            EXPECT_LT(e[i], 360.0f);
        }
        expectNear(e, c.out, 1e-2f);
    }
}

TEST(Quaternion, EulerAnglesRoundTripTheRotationEvenAtTheGimbalPoles) {
    for (Vector3 in :
         {Vector3(90, 30, 0), Vector3(-90, 45, 10), Vector3(45, 135, 60), Vector3(89.5f, 10, 20)}) {
        Quaternion q = Quaternion::euler(in);
        // At a pitch of 90 or -90, yaw and roll turn about the same axis, so the angles read back
        // may differ from those put in. The rotations are compared instead, to within 0.1 degrees.
        Quaternion back = Quaternion::euler(q.eulerAngles());
        EXPECT_LT(Quaternion::angle(q, back), 0.1f) << in.x << "," << in.y << "," << in.z;
    }
}

TEST(Quaternion, LookRotationPointsForwardAndKeepsUpright) {
    Vector3 dir = Vector3(1, -1, 2).normalized();
    Quaternion q = Quaternion::lookRotation(dir);
    expectNear(q * Vector3::forward(), dir);
    // If the turned right axis has no height, the view is level even though it looks downwards.
    EXPECT_NEAR((q * Vector3::right()).y, 0.0f, 1e-5f);  // no roll
    // Looking straight up with the default up hint must still give a valid rotation.
    Quaternion up = Quaternion::lookRotation(Vector3::up());
    EXPECT_TRUE(up.isFinite());
    expectNear(up * Vector3::forward(), Vector3::up());
}

TEST(Quaternion, SlerpAndLerpClampTheirFactor) {
    Quaternion a = Quaternion::identity(), b = Quaternion::euler(0, 90, 0);
    EXPECT_LT(Quaternion::angle(Quaternion::slerp(a, b, -1.0f), a), 1e-3f);
    EXPECT_LT(Quaternion::angle(Quaternion::slerp(a, b, 2.0f), b), 1e-2f);
    EXPECT_NEAR(Quaternion::angle(Quaternion::slerp(a, b, 0.5f), a), 45.0f, 1e-2f);
    EXPECT_LT(Quaternion::angle(Quaternion::lerp(a, b, 5.0f), b), 1e-2f);
    // Unclamped, 2 to 4 at a factor of 1.5 would give 5, and at -1 it would give 0.
    EXPECT_FLOAT_EQ(lerp(2.0f, 4.0f, 1.5f), 4.0f);
    EXPECT_FLOAT_EQ(lerp(2.0f, 4.0f, -1.0f), 2.0f);
}

TEST(Quaternion, InverseUndoesTheRotation) {
    Quaternion q = Quaternion::euler(12, 34, 56);
    expectNear(Quaternion::inverse(q) * (q * Vector3(3, -2, 7)), Vector3(3, -2, 7));
}

TEST(Matrix4, InverseOfTrsUndoesIt) {
    // The scale differs per axis, so the inverse has to undo translation, rotation and scale in
    // the right order to get the point back.
    Matrix4 m = Matrix4::trs({1, 2, 3}, Quaternion::euler(10, 20, 30), {2, 3, 4});
    expectNear(m.inverse().multiplyPoint(m.multiplyPoint({5, -6, 7})), {5, -6, 7}, 1e-3f);
}

TEST(TextForm, MatchesTheLogConventions) {
    EXPECT_EQ(toText(1.5f), "1.5");
    EXPECT_EQ(toText(0.1f), "0.1");
    EXPECT_EQ(toText(700.0f), "700");
    EXPECT_EQ(toText(Vector3(0, 1, 0)), "(0.00, 1.00, 0.00)");
    // The nearest float to -1.005 lies slightly closer to zero, about -1.004999995, so two
    // decimals give -1.00 and not -1.01. Vector parts always show two decimals, while single
    // floats drop what they do not need.
    EXPECT_EQ(toText(Vector3(-1.005f, 2.5f, 1e3f)), "(-1.00, 2.50, 1000.00)");
    EXPECT_EQ(toText(true), "True");
    EXPECT_EQ(toText(false), "False");
}

TEST(Random, WholeNumbersExcludeTheUpperBoundRealsIncludeBoth) {
    // A fixed seed repeats the same draws on each run, so seeing both 0 and 2 within the 2000
    // draws does not depend on luck.
    Random::seed(7);
    bool sawLow = false, sawTop = false;
    for (int i = 0; i < 2000; ++i) {
        int v = Random::range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        sawLow |= v == 0;
        sawTop |= v == 2;
        float f = Random::range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
    }
    EXPECT_TRUE(sawLow && sawTop);
    // Equal bounds leave no whole number below the upper one; the call must then return the bound
    // itself.
    EXPECT_EQ(Random::range(5, 5), 5);
    EXPECT_FLOAT_EQ(Random::range(2.0f, 2.0f), 2.0f);
}

TEST(Random, SameSeedSameSequence) {
    Random::seed(42);
    int a[5];
    for (int& v : a)
        v = Random::range(0, 1000000);
    // The generator is shared through static calls, so seeding again has to restart it whatever
    // was drawn before.
    Random::seed(42);
    for (int v : a)
        EXPECT_EQ(Random::range(0, 1000000), v);
}

}  // namespace
}  // namespace sb
