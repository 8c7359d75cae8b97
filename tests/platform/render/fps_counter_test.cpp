#include <gtest/gtest.h>

#include "platform/render/fps_counter.h"

namespace sb {
namespace {

// Frames shown at a steady interval for `seconds` of wall time, from `start`.
void show(FpsCounter& fps, double start, double interval, double seconds) {
    for (double t = start; t <= start + seconds + 1e-9; t += interval)
        fps.frame(t);
}

TEST(FpsCounter, CountsFramesPerSecondOfWallTime) {
    struct Case {
        const char* name;
        double interval;
        double expectFps;
    } cases[] = {
        {"display pace", 1.0 / 60.0, 60.0},
        // A slow page: the game's clamped 0.1 s frame time would say 10 fps.
        {"six a second", 1.0 / 6.0, 6.0},
        {"one every 0.4 s", 0.4, 2.5},
    };
    for (const Case& c : cases) {
        FpsCounter fps;
        show(fps, 100.0, c.interval, 3.0);
        ASSERT_TRUE(fps.measured()) << c.name;
        EXPECT_NEAR(fps.fps(), c.expectFps, 0.02 * c.expectFps) << c.name;
        EXPECT_NEAR(fps.frameMs(), 1000.0 / c.expectFps, 0.02 * 1000.0 / c.expectFps) << c.name;
    }
}

TEST(FpsCounter, SaysNothingBeforeASecondHasPassed) {
    FpsCounter fps;
    // A burst of quick frames just after load is no rate yet.
    show(fps, 5.0, 0.001, 0.5);
    EXPECT_FALSE(fps.measured());
    show(fps, 5.5, 0.05, 1.0);
    EXPECT_TRUE(fps.measured());
}

TEST(FpsCounter, AClockThatGoesBackStartsAgain) {
    FpsCounter fps;
    show(fps, 10.0, 0.1, 2.0);
    ASSERT_TRUE(fps.measured());
    fps.frame(1.0);
    EXPECT_NEAR(fps.fps(), 10.0, 0.5);  // the last whole window still stands
    show(fps, 1.0, 0.5, 3.0);
    EXPECT_NEAR(fps.fps(), 2.0, 0.1);
}

}  // namespace
}  // namespace sb
