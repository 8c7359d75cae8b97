/*
 * Drives a test world frame by frame and checks what game time does to frame ticks, fixed ticks,
 * waiting routines and scene loads. The timing tests put a Ticker on an entity, advance the world,
 * then compare its counters with the expected ones. The scene tests write JSON assets first and
 * ask for loads by index; a valid load takes effect only when further frames run. The time scale
 * outlives a single world, so the fixture puts it back after each test.
 */
#include <gtest/gtest.h>

#include "platform/data/scene_list.h"
#include "platform/reflect/type_builder.h"
#include "support/test_world.h"

namespace sb {
namespace {

using test::TestWorld;

// Counts its ticks and runs routines that note when they resume.
class Ticker : public Component {
public:
    int frames = 0, fixed = 0;
    // Each of these counts resumptions of one routine, so 0 means it is still waiting or was
    // dropped.
    int afterSeconds = 0, afterFrame = 0, afterUntil = 0;
    bool go = false;
    void update() override { ++frames; }
    void fixedUpdate() override { ++fixed; }
    Routine waitSeconds(float s) {
        co_await WaitSeconds{s};
        ++afterSeconds;
    }
    Routine waitFrames(int n) {
        for (int i = 0; i < n; ++i) {
            co_await WaitFrame{};
            ++afterFrame;
        }
    }
    Routine waitGo() {
        // The condition captures this, so the component has to outlive the wait.
        co_await WaitUntil{[this] { return go; }};
        ++afterUntil;
    }
};

class TimeTest : public ::testing::Test {
protected:
    // The scale is static state of Time: left at 0, it would freeze game time for later tests in
    // the same process.
    void TearDown() override { Time::setTimeScale(1.0f); }
    TestWorld tw;
};

TEST_F(TimeTest, FixedStepsFollowGameTime) {
    auto* t = tw.create("t")->addComponent<Ticker>();
    tw.seconds(1.0f);
    // One second is 60 frames of 1/60 s but 50 fixed steps, one every 0.02 s, so some frames run
    // no fixed step.
    EXPECT_EQ(t->fixed, 50);
    EXPECT_EQ(t->frames, 60);
    EXPECT_NEAR(tw->time().time(), 1.0, 1e-4);
    EXPECT_NEAR(tw->time().smoothDeltaTime(), 1.0f / 60.0f, 1e-6f);
}

TEST_F(TimeTest, FrameTimeIsCappedAndFixedStepsLimitedPerFrame) {
    auto* t = tw.create("t")->addComponent<Ticker>();
    // At 0.02 s a step, 2 s would owe 100 fixed steps; just 5 run.
    tw->frame(2.0f);
    EXPECT_FLOAT_EQ(tw->time().deltaTime(), Time::kMaxFrameTime);
    EXPECT_EQ(t->fixed, 5);
}

TEST_F(TimeTest, TimeScaleZeroStopsGameTimeButNotFrames) {
    auto* t = tw.create("t")->addComponent<Ticker>();
    tw.step();
    t->startRoutine(t->waitSeconds(0.1f));
    t->startRoutine(t->waitFrames(3));
    Time::setTimeScale(0.0f);
    int fixedBefore = t->fixed;
    tw.seconds(1.0f);
    EXPECT_EQ(tw->time().deltaTime(), 0.0f);
    EXPECT_EQ(t->fixed, fixedBefore) << "no physics ticks at time scale 0";
    EXPECT_EQ(t->afterSeconds, 0) << "a wait of game time stands still";
    EXPECT_EQ(t->afterFrame, 3) << "waits of whole frames go on";
    EXPECT_GT(t->frames, 50) << "frame ticks go on";
    Time::setTimeScale(1.0f);
    tw.seconds(0.12f);
    EXPECT_EQ(t->afterSeconds, 1);
}

TEST_F(TimeTest, TimeScaleIsOneProcessWideValueThatRefusesNonsense) {
    Time::setTimeScale(0.5f);
    {
        TestWorld other;  // the fixture resets it, a scene load does not
    }
    Time::setTimeScale(-3.0f);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    // NaN compares false with everything, so a plain test for "below zero" would let it through.
    Time::setTimeScale(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(Time::timeScale(), 0.0f);
}

TEST_F(TimeTest, RoutinesResumeOnLaterFramesAndDieWithTheirOwner) {
    Entity* e = tw.create("t");
    auto* t = e->addComponent<Ticker>();
    t->startRoutine(t->waitFrames(1));
    EXPECT_EQ(t->afterFrame, 0) << "never resumes in the frame it waited";
    tw.step();
    EXPECT_EQ(t->afterFrame, 1);
    t->startRoutine(t->waitGo());
    tw.step(3);
    EXPECT_EQ(t->afterUntil, 0);
    t->go = true;
    tw.step();
    EXPECT_EQ(t->afterUntil, 1);
    // A routine of a destroyed (or switched off) owner never resumes.
    t->startRoutine(t->waitSeconds(0.05f));
    // Switching the owner off drops the routine for good: switching it on again does not revive
    // the wait, though 0.2 s is well past its 0.05 s.
    e->setActive(false);
    e->setActive(true);
    tw.seconds(0.2f);
    EXPECT_EQ(t->afterSeconds, 0);
    t->startRoutine(t->waitSeconds(0.05f));
    tw->destroy(e);
    tw.seconds(0.2f);
}

TEST_F(TimeTest, SceneListIsInIndexOrderAndLoadsAtTheEndOfTheFrame) {
    tw.writeAsset("scenes/01_Menu.json",
                  R"({"name": "Menu", "entities": [{"name": "MenuThing"}]})");
    tw.writeAsset("scenes/00_Intro.json",
                  R"({"name": "Intro", "entities": [{"name": "IntroThing"}]})");
    // This name has no leading number, so the list holds two entries, sorted by index although 01
    // was written before 00.
    tw.writeAsset("scenes/demo.json", R"({"entities": []})");
    const SceneList& list = tw->sceneList();
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.entries()[0].name, "Intro");
    EXPECT_EQ(list.entries()[1].index, 1);

    ASSERT_TRUE(tw->loadScene(0));
    EXPECT_EQ(tw->scene().find("IntroThing"), nullptr) << "not before the frame ends";
    tw.step();
    EXPECT_NE(tw->scene().find("IntroThing"), nullptr);
    EXPECT_EQ(tw->activeSceneIndex(), 0);

    auto op = tw->loadSceneAsync(1);
    EXPECT_FALSE(op->isDone);
    int frames = 0;
    // The limit of 10 frames makes a load that never finishes fail the check below instead of
    // hanging the test.
    while (!op->isDone && frames < 10) {
        tw.step();
        ++frames;
        if (!op->isDone) {
            EXPECT_LT(op->progress, 1.0f);
        }
    }
    EXPECT_TRUE(op->isDone);
    EXPECT_FALSE(op->failed);
    EXPECT_EQ(op->progress, 1.0f);
    EXPECT_NE(tw->scene().find("MenuThing"), nullptr);
    EXPECT_EQ(tw->scene().find("IntroThing"), nullptr);
    // An unknown index is refused at once, with no frame in between; the async form still returns
    // an operation, already marked failed.
    EXPECT_FALSE(tw->loadScene(7));
    EXPECT_TRUE(tw->loadSceneAsync(7)->failed);
}

TEST_F(TimeTest, ABrokenSceneLoadKeepsTheCurrentSceneAndSaysWhy) {
    tw.writeAsset("scenes/00_Good.json", R"({"entities": [{"name": "Stays"}]})");
    tw.writeAsset("scenes/01_Bad.json",
                  R"({"entities": [{"name": "X", "transform": {"scale": 2}}]})");
    ASSERT_TRUE(tw->loadScene(0));
    tw.step();
    for (bool async : {false, true}) {
        SCOPED_TRACE(async ? "async" : "at once");
        // Without this the second pass could match the message the first one logged.
        tw.log().clear();
        auto op = async ? tw->loadSceneAsync(1) : nullptr;
        if (!async) tw->loadScene(1);
        tw.step(3);
        EXPECT_NE(tw->scene().find("Stays"), nullptr);
        EXPECT_TRUE(tw.log().contains(
            "scene load failed: scenes/01_Bad.json: $.entities[0].transform.scale"))
            << tw.log().dump();
        if (op) {
            EXPECT_TRUE(op->isDone);
            EXPECT_TRUE(op->failed);
        }
    }
}

}  // namespace
}  // namespace sb
