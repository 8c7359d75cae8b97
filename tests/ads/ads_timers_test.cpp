/*
 * Checks how long the ad countdown is armed for, when it fires, and how the resumer arms it again
 * on later attempts. Scenes are loaded from JSON text, because the timer reaches its listener
 * through a named operation: a Marker component logs a line when it is called, and the tests count
 * those lines. The resumer tests instead switch counting off with countTime and read timeLeft
 * straight after ResetTimer. The run's advertising state sits in static fields of
 * global_adsLimiter, which a test sets before it loads the timer.
 */
#include <gtest/gtest.h>

#include "ads/ads_timerClass.h"
#include "ads/ads_timerResumer.h"
#include "platform/reflect/type_registry.h"
#include "platform/scene/time.h"
#include "state/global_adsLimiter.h"
#include "support/ads_world.h"

namespace sb::test {
namespace {

class AdsTimersTest : public ::testing::Test {
protected:
    TestWorld tw;

    // A countdown whose OnTimerEnded writes a marker line.
    ads_timerClass* timer(const std::string& fields = "") {
        // The fields text is spliced in right after the type value, so text that is not empty must
        // begin with a comma to keep the JSON valid.
        std::string errors;
        EXPECT_TRUE(tw.loadSceneText(R"({"name": "T", "entities": [
            {"id": "t", "name": "Timer", "components": [{"type": "ads_timerClass"
            )" + fields + R"(, "OnTimerEnded": [{"target": "t", "operation": "Marker.fire"}]},
            {"type": "Marker"}]}]})",
                                     &errors))
            << errors;
        return tw->scene().find("Timer")->getComponent<ads_timerClass>();
    }
    int fired() { return tw.log().count("timer fired"); }
};

class Marker : public Component {
public:
    static void reflect(TypeBuilder<Marker>& t) { t.operation("fire", &Marker::fire); }
    void fire() { Log::info("timer fired"); }
};

// The constructor of the namespace-scope object registers Marker before the tests run, so a scene
// can name the type when it is loaded.
struct Registration {
    Registration() { TypeRegistry::instance().add<Marker>("Marker"); }
} registration;

TEST_F(AdsTimersTest, ArmsByTheRunsAdvertisingState) {
    ads_timerClass* t = timer();
    tw.step(1);
    EXPECT_NEAR(t->timeLeft(), 60.0f - TestWorld::kFrame, 1e-4f);

    // The one frame already counted is added back, which gives the armed time itself: 60 plus a
    // random part of up to 5 seconds.
    t = timer(R"(, "useRandStartTime": true)");
    tw.step(1);
    EXPECT_GE(t->timeLeft() + TestWorld::kFrame, 60.0f);
    EXPECT_LE(t->timeLeft() + TestWorld::kFrame, 65.0f);

    global_adsLimiter::firstPass = false;
    t = timer();
    tw.step(1);
    EXPECT_NEAR(t->timeLeft(), 300.0f - TestWorld::kFrame, 1e-3f);
}

TEST_F(AdsTimersTest, WithTheBudgetSpentItFiresOnItsFirstTick) {
    global_adsLimiter::adsCountSummary = 0;
    timer();
    tw.step(1);
    EXPECT_EQ(fired(), 1);
    tw.step(5);
    EXPECT_EQ(fired(), 1) << "once until armed again";
}

TEST_F(AdsTimersTest, RunsOnGameTimeAndFiresOnceWhenUsedUp) {
    ads_timerClass* t = timer(R"(, "StartTime": 1)");
    tw.step(1);
    // One frame has passed at normal speed, so the three seconds at scale 0 must leave exactly 1 -
    // kFrame on the clock.
    Time::setTimeScale(0.0f);
    tw.seconds(3.0f);
    EXPECT_EQ(fired(), 0);
    EXPECT_NEAR(t->timeLeft(), 1.0f - TestWorld::kFrame, 1e-4f);
    Time::setTimeScale(1.0f);
    tw.seconds(1.1f);
    EXPECT_EQ(fired(), 1);
    t->StartTimer(0.5f);
    EXPECT_TRUE(tw.log().contains("Время таймера: 0.5"));
    tw.seconds(0.6f);
    EXPECT_EQ(fired(), 2);
}

struct ResumerCase {
    const char* name;
    const char* fields;
    std::vector<float> armed;  // per attempt
};

class ResumerAttempts : public AdsTimersTest, public ::testing::WithParamInterface<ResumerCase> {};

TEST_P(ResumerAttempts, ArmsTheTimeOfEachAttempt) {
    const ResumerCase& c = GetParam();
    std::string errors;
    // With countTime off the armed time does not run down, so it can be compared exactly.
    ASSERT_TRUE(tw.loadSceneText(R"({"name": "R", "entities": [
        {"id": "t", "name": "Timer", "components": [{"type": "ads_timerClass", "countTime": false}]},
        {"name": "Resumer", "components": [{"type": "ads_timerResumer", "adsTimer": "t", )" +
                                     std::string(c.fields) + "}]}]}",
                                 &errors))
        << errors;
    tw.step(1);
    auto* resumer = tw->scene().find("Resumer")->getComponent<ads_timerResumer>();
    auto* t = tw->scene().find("Timer")->getComponent<ads_timerClass>();
    for (size_t n = 0; n < c.armed.size(); ++n) {
        tw.log().clear();
        resumer->ResetTimer();
        EXPECT_EQ(t->timeLeft(), c.armed[n]) << "attempt " << n;
        // The log was cleared before the call, so both lines belong to this attempt; the assertion
        // also guards the index 1 used next.
        ASSERT_EQ(tw.log().lines().size(), 2u) << tw.log().dump();
        EXPECT_EQ(tw.log().lines()[1].text,
                  "Номер попытки: " + std::to_string(n) +
                      (n >= 3 ? " Это после трех попыток следующее. " : ""));
    }
}

// An attempt whose slot is unused keeps the time armed before it. With the second unused, attempts
// 0 and 1 both give 10, and 50 holds from attempt 2 on. With the first unused there is nothing to
// keep yet, so attempt 0 leaves 0.
INSTANTIATE_TEST_SUITE_P(
    Times, ResumerAttempts,
    ::testing::Values(
        ResumerCase{"AllThreeConstant",
                    R"("Use1": true, "Use2": true, "Use3": true)",
                    {30, 30, 30, 30, 30}},
        ResumerCase{"SecondUnused",
                    R"("Use1": true, "Use1_const_val": 10, "Use3": true, "Use3_const_val": 50)",
                    {10, 10, 50, 50}},
        ResumerCase{"FirstUnused", R"("Use2": true, "Use2_const_val": 20)", {0, 20, 20}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsTimersTest, ARandomTimeIsDrawnOnceAndKeptForEveryAttempt) {
    std::string errors;
    ASSERT_TRUE(tw.loadSceneText(R"({"name": "R", "entities": [
        {"id": "t", "name": "Timer", "components": [{"type": "ads_timerClass", "countTime": false}]},
        {"name": "Resumer", "components": [{"type": "ads_timerResumer", "adsTimer": "t",
          "Use1": true, "Use1_const": false, "Use1_min": 5, "Use1_max": 9}]}]})",
                                 &errors))
        << errors;
    tw.step(1);
    auto* resumer = tw->scene().find("Resumer")->getComponent<ads_timerResumer>();
    auto* t = tw->scene().find("Timer")->getComponent<ads_timerClass>();
    resumer->ResetTimer();
    float first = t->timeLeft();
    EXPECT_GE(first, 5.0f);
    EXPECT_LE(first, 9.0f);
    // A second draw from 5 to 9 would hardly ever hit the same float, so exact equality shows that
    // the first value was kept.
    resumer->ResetTimer();
    EXPECT_EQ(t->timeLeft(), first);
}

}  // namespace
}  // namespace sb::test
