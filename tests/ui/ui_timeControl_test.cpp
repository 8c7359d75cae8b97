/*
 * Checks that the player's own slow motion and pause stay separate from the game's time scale. The
 * fixture loads a scene whose Controls entity carries the time control beside the buttons that
 * open and close a settings window, then adds a physics step counter to it. Its tests press the
 * controls, step the world and compare the game time or steps that passed. The ads test at the end
 * builds its own world instead of using the fixture.
 */
#include <gtest/gtest.h>

#include "ads/sc02_AdsIntersit.h"
#include "platform/scene/entity.h"
#include "platform/scene/time.h"
#include "support/ads_world.h"
#include "ui/Button_closeTab.h"
#include "ui/Button_settings_activation.h"
#include "ui/ui_timeControl.h"

namespace sb::test {
namespace {

// Counts the physics steps that reach it.
class StepCounter : public Component {
public:
    int steps = 0;
    void fixedUpdate() override { ++steps; }
};

class TimeControlTest : public ::testing::Test {
protected:
    TestWorld tw;
    ui_timeControl* controls = nullptr;
    StepCounter* counter = nullptr;

    void SetUp() override {
        std::string errors;
        // A failed load is fatal here, so gtest skips the test body and no test runs with the null
        // pointers below.
        ASSERT_TRUE(tw.loadSceneText(R"({"name": "Map", "entities": [
            {"id": "window", "name": "SettingsWindow", "active": false},
            {"name": "Controls", "components": [{"type": "ui_timeControl"},
              {"type": "Button_settings_activation", "settings_window": "window"},
              {"type": "Button_closeTab", "SettingsTab": "window"}]}]})",
                                     &errors))
            << errors;
        tw.step(1);
        Entity* c = tw->scene().find("Controls");
        controls = c->getComponent<ui_timeControl>();
        counter = c->addComponent<StepCounter>();
    }
    // Game time that passes over one second of real time.
    double gameSecond() {
        // Only the difference counts, so frames stepped earlier don't matter. Sixty frames stand
        // for one real second: at half speed the result is 0.5.
        double before = tw->time().time();
        tw.step(60);
        return tw->time().time() - before;
    }
};

TEST_F(TimeControlTest, ThePlayersSpeedCyclesAndMultipliesTheGamesTimeScale) {
    EXPECT_NEAR(gameSecond(), 1.0, 1e-3);
    controls->CycleSpeed();
    EXPECT_NEAR(gameSecond(), 0.5, 1e-3);
    controls->CycleSpeed();
    EXPECT_NEAR(gameSecond(), 0.25, 1e-3);
    controls->CycleSpeed();
    EXPECT_NEAR(gameSecond(), 1.0, 1e-3);
    EXPECT_EQ(Time::timeScale(), 1.0f) << "the game's own time scale is never touched";
}

TEST_F(TimeControlTest, SlowMotionSurvivesTheSettingsWindow) {
    controls->CycleSpeed();
    Entity* c = tw->scene().find("Controls");
    c->getComponent<Button_settings_activation>()->Button_activate_settings_window();
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_NEAR(gameSecond(), 0.0, 1e-6);
    // Closing the window puts the game's scale back to 1, and the player's 0.5 still multiplies
    // it, so a second yields 0.5 again.
    c->getComponent<Button_closeTab>()->CloseTab();
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_NEAR(gameSecond(), 0.5, 1e-3);
}

TEST_F(TimeControlTest, AFrameStepIsExactlyOnePhysicsStepAndOnlyWhilePaused) {
    // This press comes while the game is running. Were it kept for later, it would show up as an
    // extra step in the paused second below.
    controls->StepFrame();
    tw.step(1);
    int before = counter->steps;
    controls->TogglePause();
    EXPECT_NEAR(gameSecond(), 0.0, 1e-6);
    EXPECT_EQ(counter->steps, before);
    for (int i = 1; i <= 3; ++i) {
        double t = tw->time().time();
        controls->StepFrame();
        tw.step(1);
        EXPECT_EQ(counter->steps, before + i);
        EXPECT_NEAR(tw->time().time() - t, Time::kFixedDeltaTime, 1e-6);
        tw.step(5);
        EXPECT_EQ(counter->steps, before + i) << "one step per press";
    }
    // While the game itself has stopped time (a settings window), a step does nothing.
    Time::setTimeScale(0.0f);
    // The player's pause is still on, so only the zero game scale can be what holds this step
    // back.
    controls->StepFrame();
    tw.step(1);
    EXPECT_EQ(counter->steps, before + 3);
    Time::setTimeScale(1.0f);
    controls->TogglePause();
    EXPECT_NEAR(gameSecond(), 1.0, 1e-3);
}

TEST_F(TimeControlTest, LeavingTheMapEndsSlowMotionAndThePause) {
    controls->CycleSpeed();
    controls->TogglePause();
    std::string errors;
    // No control is touched between the pause and the checks, so loading the new scene must do the
    // reset.
    ASSERT_TRUE(tw.loadSceneText(R"({"name": "Menu", "entities": []})", &errors));
    EXPECT_EQ(Time::playerSpeed(), 1.0f);
    EXPECT_FALSE(Time::playerPaused());
}

TEST(TimeControlAdsTest, AnInterstitialDuringThePlayersPauseLeavesItPaused) {
    AdsWorld aw;
    std::string errors;
    ASSERT_TRUE(aw.tw().loadSceneText(R"({"name": "Map", "entities": [
        {"name": "Controls", "components": [{"type": "ui_timeControl"}]},
        {"name": "Ads", "components": [{"type": "sc02_AdsIntersit", "timeToShow1": 1000}]}]})",
                                      &errors))
        << errors;
    aw.tw().step(1);
    auto* controls = aw.world().scene().find("Controls")->getComponent<ui_timeControl>();
    controls->CycleSpeed();
    controls->TogglePause();
    aw.tw().seconds(1.0f);
    aw.world().scene().find("Ads")->getComponent<sc02_AdsIntersit>()->ShowAd();
    aw.tw().step(1);
    ASSERT_NE(aw.sdk().showing(), nullptr);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    aw.tw().seconds(2.1f);
    aw.sdk().closeShowing();
    aw.tw().step(1);
    EXPECT_EQ(Time::timeScale(), 1.0f) << "the interstitial gives the game its time back";
    EXPECT_EQ(Time::effectiveTimeScale(), 0.0f) << "and the player's pause still holds";
    controls->TogglePause();
    // The game's scale of 1 times the speed chosen before the pause, 0.5, gives 0.5.
    EXPECT_EQ(Time::effectiveTimeScale(), 0.5f) << "with slow motion behind it";
}

}  // namespace
}  // namespace sb::test
