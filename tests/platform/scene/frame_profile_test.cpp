/*
 * Feeds known durations into a FrameProfile and compares the printed table, then lets a world fill
 * one while it is attached. Time is recorded between beginFrame and endFrame, in seconds, and
 * reported in milliseconds.
 */
#include <gtest/gtest.h>

#include "platform/physics/physics_world.h"
#include "platform/scene/frame_profile.h"
#include "support/test_world.h"

namespace sb::test {
namespace {

TEST(FrameProfile, ReportsMedianPercentilesAndWorstPerPhase) {
    FrameProfile p;
    // 100 frames of 1..100 ms physics, the components always 0.5 ms.
    for (int i = 1; i <= 100; ++i) {
        p.beginFrame();
        p.add(FrameProfile::Physics, i / 1000.0);
        p.add(FrameProfile::Components, 0.0005);
        p.endFrame(i / 1000.0 + 0.0005);
    }
    std::string r = p.report();
    EXPECT_NE(r.find("over 100 frames"), std::string::npos) << r;
    // Columns are median, 90th and 99th percentile and worst. The median of 1 to 100 is the upper
    // middle sample, 51, not the average 50.5.
    EXPECT_NE(r.find("physics        51.000    90.000    99.000   100.000"), std::string::npos)
        << r;
    EXPECT_NE(r.find("components      0.500     0.500     0.500     0.500"), std::string::npos)
        << r;
}

TEST(FrameProfile, AWorldFillsItWhileAttached) {
    TestWorld tw;
    FrameProfile p;
    p.assign(typeid(PhysicsWorld), FrameProfile::Physics);
    tw->setProfile(&p);
    tw.step(10);
    // Once detached, the next ten steps must not count.
    tw->setProfile(nullptr);
    tw.step(10);
    EXPECT_EQ(p.frames(), 10);
}

}  // namespace
}  // namespace sb::test
