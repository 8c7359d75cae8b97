#include <gtest/gtest.h>

#include "platform/input/input.h"
#include "platform/reflect/type_registry.h"
#include "platform/render/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "session/script_runner.h"
#include "support/test_world.h"

namespace sb::test {
namespace {

class InputTest : public ::testing::Test {
protected:
    Input& in() { return *tw->module<Input>(); }
    TestWorld tw;
};

TEST_F(InputTest, TapIsAPressOnOneFrameAndAReleaseOnTheNext) {
    in().scriptTap({300, 200});
    tw.step();
    EXPECT_TRUE(in().getButtonDown("Fire1"));
    EXPECT_TRUE(in().getButton("Fire1"));
    EXPECT_FALSE(in().getButtonUp("Fire1"));
    ASSERT_EQ(in().touchCount(), 1);
    EXPECT_EQ(in().touches()[0].phase, TouchPhase::Began);
    EXPECT_EQ(in().mousePosition(), Vector2(300, 200));

    tw.step();
    EXPECT_FALSE(in().getButtonDown("Fire1"));
    EXPECT_TRUE(in().getButtonUp("Fire1"));
    ASSERT_EQ(in().touchCount(), 1);
    EXPECT_EQ(in().touches()[0].phase, TouchPhase::Ended);

    tw.step();
    EXPECT_FALSE(in().getButton("Fire1"));
    EXPECT_EQ(in().touchCount(), 0);
    // The primary pointer stays where the finger left the glass.
    EXPECT_EQ(in().mousePosition(), Vector2(300, 200));
}

TEST_F(InputTest, TapsOnBackToBackFramesAreEachAPrimaryPress) {
    in().scriptTap({300, 200});
    tw.step();
    ASSERT_TRUE(in().getButtonDown("Fire1"));
    in().scriptTap({500, 400});
    tw.step();
    EXPECT_TRUE(in().getButtonDown("Fire1")) << "the first tap lifted before the second went down";
    EXPECT_EQ(in().mousePosition(), Vector2(500, 400));
}

TEST_F(InputTest, OnlyTheFirstFingerIsThePrimaryPress) {
    in().touchDown(0, {10, 10});
    tw.step();
    EXPECT_TRUE(in().getButtonDown("Fire1"));
    in().touchDown(1, {500, 500});
    tw.step();
    EXPECT_FALSE(in().getButtonDown("Fire1"));
    EXPECT_EQ(in().touchCount(), 2);
    EXPECT_EQ(in().mousePosition(), Vector2(10, 10));
    // Touches report how far they moved since the last frame.
    in().touchMoved(1, {520, 490});
    tw.step();
    EXPECT_EQ(in().touches()[1].deltaPosition, Vector2(20, -10));
    EXPECT_EQ(in().touches()[1].phase, TouchPhase::Moved);
    EXPECT_EQ(in().touches()[0].phase, TouchPhase::Stationary);
}

// Devices name fingers with their own numbers (SDL: large ids; browsers: ids that may be
// reused); the game sees small ids, the lowest free one, and two fingers at once.
TEST_F(InputTest, DeviceFingersGetSmallIdsWhileTheyAreDown) {
    const long long kFar = 9'000'000'001LL;
    in().deviceTouchDown(kFar, {100, 100});
    in().deviceTouchDown(7, {900, 300});
    tw.step();
    ASSERT_EQ(in().touchCount(), 2);
    EXPECT_EQ(in().touches()[0].fingerId, 0);
    EXPECT_EQ(in().touches()[1].fingerId, 1);
    EXPECT_TRUE(in().getButtonDown("Fire1"));

    // Both move in one frame; a stray move or up of a finger never seen changes nothing.
    in().deviceTouchMoved(kFar, {140, 100});
    in().deviceTouchMoved(7, {900, 260});
    in().deviceTouchMoved(55, {1, 1});
    in().deviceTouchUp(56, {1, 1});
    in().deviceTouchDown(7, {900, 260});  // a second down of a held finger (its up was lost)
    tw.step();
    ASSERT_EQ(in().touchCount(), 2);
    EXPECT_EQ(in().touches()[0].deltaPosition, Vector2(40, 0));
    EXPECT_EQ(in().touches()[1].deltaPosition, Vector2(0, -40));

    // The first finger lifts and a new one goes down in the same frame: the new one must not
    // take the id of the finger that is still ending.
    in().deviceTouchUp(kFar, {140, 100});
    in().deviceTouchDown(3, {500, 500});
    tw.step();
    ASSERT_EQ(in().touchCount(), 3);
    EXPECT_EQ(in().touches()[0].phase, TouchPhase::Ended);
    EXPECT_EQ(in().touches()[2].fingerId, 2);

    // Once gone, its small id is free again for the next finger.
    tw.step();
    in().deviceTouchDown(kFar, {10, 10});
    tw.step();
    ASSERT_EQ(in().touchCount(), 3);
    EXPECT_EQ(in().touches().back().fingerId, 0);
}

// A claim lasts through the frame the finger lifts in (so the release is no tap for anyone
// else) and ends after it; a finger that comes down again with the same id is free.
TEST_F(InputTest, AClaimedFingerIsFreeAgainTheFrameAfterItLifts) {
    in().touchDown(0, {100, 100});
    in().touchDown(1, {500, 100});
    tw.step();
    in().claimPointer(0);
    in().touchUp(0, {120, 100});
    tw.step();
    EXPECT_TRUE(in().pointerClaimed(0)) << "still claimed in the frame of its release";
    EXPECT_FALSE(in().pointerClaimed(1));
    in().touchDown(0, {300, 300});
    tw.step();
    EXPECT_FALSE(in().pointerClaimed(0)) << "a new press of the same finger is nobody's";
}

TEST_F(InputTest, PressAndReleaseInsideOneFrameBothCount) {
    in().mouseButton(Key::MouseLeft, true, {5, 5});
    in().mouseButton(Key::MouseLeft, false, {5, 5});
    tw.step();
    EXPECT_TRUE(in().getButtonDown("Fire1"));
    EXPECT_TRUE(in().getButtonUp("Fire1"));
    EXPECT_FALSE(in().getButton("Fire1"));
    ASSERT_EQ(in().pointerEvents().size(), 2u);
    EXPECT_EQ(in().pointerEvents()[0].pointerId, kMousePointerId);
}

struct ActionCase {
    Key key;
    const char* action;
};

class ActionKeys : public InputTest, public ::testing::WithParamInterface<ActionCase> {};

TEST_P(ActionKeys, KeyRaisesItsAction) {
    in().keyEvent(GetParam().key, true);
    tw.step();
    EXPECT_TRUE(in().getButtonDown(GetParam().action));
    EXPECT_TRUE(in().getButton(GetParam().action));
    tw.step();
    EXPECT_FALSE(in().getButtonDown(GetParam().action));
    EXPECT_TRUE(in().getButton(GetParam().action));
    in().keyEvent(GetParam().key, false);
    tw.step();
    EXPECT_TRUE(in().getButtonUp(GetParam().action));
    EXPECT_FALSE(in().getButton(GetParam().action));
}

INSTANTIATE_TEST_SUITE_P(Actions, ActionKeys,
                         ::testing::Values(ActionCase{Key::Escape, "Cancel"},
                                           ActionCase{Key::Back, "Cancel"},
                                           ActionCase{Key::R, "Restart"},
                                           ActionCase{Key::Space, "Jump"},
                                           ActionCase{Key::MouseLeft, "Fire1"}));

TEST_F(InputTest, AxesFromKeysMouseMotionAndHolds) {
    in().keyEvent(Key::D, true);
    in().keyEvent(Key::Down, true);
    in().mouseDelta({30, -10});
    tw.step();
    EXPECT_EQ(in().getAxis("Horizontal"), 1.0f);
    EXPECT_EQ(in().getAxis("Vertical"), -1.0f);
    EXPECT_FLOAT_EQ(in().getAxis("Mouse X"), 3.0f);
    EXPECT_FLOAT_EQ(in().getAxis("Mouse Y"), -1.0f);
    // Opposite keys cancel; mouse motion is per frame.
    in().keyEvent(Key::Left, true);
    tw.step();
    EXPECT_EQ(in().getAxis("Horizontal"), 0.0f);
    EXPECT_EQ(in().getAxis("Mouse X"), 0.0f);

    in().scriptHoldAxis("Vertical", 0.5f, 0.25f);
    tw.step();
    EXPECT_EQ(in().getAxis("Vertical"), 0.5f);
    tw.seconds(0.3f);
    EXPECT_EQ(in().getAxis("Vertical"), -1.0f);
    EXPECT_EQ(in().getAxis("No such axis"), 0.0f);
    EXPECT_FALSE(in().getButton("No such action"));
}

TEST_F(InputTest, RightMouseAndModifierKeysAreKeysOnly) {
    in().mouseButton(Key::MouseRight, true, {40, 40});
    in().keyEvent(Key::LeftShift, true);
    tw.step();
    EXPECT_TRUE(in().getKey(Key::MouseRight));
    EXPECT_TRUE(in().getKey(Key::LeftShift));
    EXPECT_FALSE(in().getKey(Key::LeftControl));
    EXPECT_FALSE(in().getButtonDown("Fire1"));
    EXPECT_TRUE(in().pointerEvents().empty());
}

TEST_F(InputTest, DragMovesOneTouchLinearlyThenLifts) {
    in().scriptDrag({0, 0}, {100, 50}, 0.5f);
    tw.step();
    ASSERT_EQ(in().touchCount(), 1);
    EXPECT_EQ(in().touches()[0].position, Vector2(0, 0));
    tw.seconds(0.25f);
    Vector2 mid = in().touches()[0].position;
    EXPECT_NEAR(mid.x, 50, 4);
    EXPECT_NEAR(mid.y, 25, 2);
    tw.seconds(0.3f);
    EXPECT_FALSE(in().getButton("Fire1"));
    EXPECT_EQ(in().mousePosition(), Vector2(100, 50));
}

// Runs script steps through the session's runner. Here the runner comes after the input
// module, so what its last step queued shows one frame later: step that frame too.
bool runScript(TestWorld& tw, const char* text, std::string& error) {
    auto& runner = tw->addModule<ScriptRunner>();
    if (!runner.load(nlohmann::json::parse(text), error)) return false;
    for (int i = 0; i < 120 && !runner.finished() && !runner.failed(); ++i)
        tw.step();
    tw.step();
    error = runner.error();
    return runner.finished() && !runner.failed();
}

class Clicks : public Component {
public:
    int count = 0;
    static void reflect(TypeBuilder<Clicks>& t) { t.operation("Count", &Clicks::Count); }
    void Count() { ++count; }
};

TEST(ScriptedInput, TapStepGoesThroughTheUiLikeARealTouch) {
    TestWorld tw;
    TypeRegistry::instance().add<Clicks>("Clicks");
    Entity* canvas = tw.create("Canvas");
    canvas->addComponent<Canvas>();
    tw.create("EventSystem")->addComponent<EventSystem>();
    Entity* b = tw.create("Button", canvas);
    b->addComponent<RectTransform>();
    b->addComponent<Image>();
    auto* clicks = tw.create("Counter")->addComponent<Clicks>();
    b->addComponent<Button>()->onClick.add(&clicks->entity(), "Clicks", "Count");

    std::string error;
    ASSERT_TRUE(runScript(tw, R"([{"step": "tap", "x": 640, "y": 360},
                                  {"step": "wait", "seconds": 0.1},
                                  {"step": "tap", "x": 10, "y": 10},
                                  {"step": "wait", "seconds": 0.1}])",
                          error))
        << error;
    EXPECT_EQ(clicks->count, 1);
    EXPECT_EQ(EventSystem::current(tw.world())->currentSelectedGameObject(), nullptr);
}

TEST(ScriptedInput, TapWorldTapsWhereTheMainCameraSeesThePoint) {
    TestWorld tw;
    Entity* cam = tw.create("Main Camera");
    cam->setTag("MainCamera");
    cam->transform().setPosition({0, 0, -10});
    cam->addComponent<Camera>();
    std::string error;
    ASSERT_TRUE(runScript(tw, R"([{"step": "tap_world", "point": [0, 0, 0]}])", error)) << error;
    Input& in = *tw->module<Input>();
    EXPECT_TRUE(in.getButtonDown("Fire1"));
    EXPECT_NEAR(in.mousePosition().x, 640, 0.01f);
    EXPECT_NEAR(in.mousePosition().y, 360, 0.01f);
}

// A drag that rests before it moves: a press held still (long enough for a hold to catch),
// then carried to its end, then lifted.
TEST(ScriptedInput, ADragCanRestWhereItWentDownBeforeItMoves) {
    TestWorld tw;
    std::string error;
    ASSERT_TRUE(runScript(tw,
                          R"([{"step": "drag", "from": [100, 100], "to": [400, 100],
                               "seconds": 0.5, "still": 0.3}])",
                          error))
        << error;
    Input& in = *tw->module<Input>();
    tw.seconds(0.25f);
    Vector2 at;
    ASSERT_TRUE(in.pointerPosition(0, at));
    EXPECT_FLOAT_EQ(at.x, 100.0f) << "still where it went down";
    tw.seconds(0.3f);
    ASSERT_TRUE(in.pointerPosition(0, at));
    EXPECT_GT(at.x, 150.0f) << "on its way";
    EXPECT_LT(at.x, 400.0f);
    tw.seconds(0.4f);
    EXPECT_FALSE(in.pointerPosition(0, at)) << "lifted at its end";
}

TEST(ScriptedInput, KeyStepsAndBadStepsAreReported) {
    {
        TestWorld tw;
        std::string error;
        ASSERT_TRUE(runScript(tw, R"([{"step": "key_down", "key": "LeftControl"}])", error));
        EXPECT_TRUE(tw->module<Input>()->getKey(Key::LeftControl));
    }
    const char* bad[] = {
        R"([{"step": "tap", "x": 1}])",
        R"([{"step": "key_down", "key": "Hyper"}])",
        R"([{"step": "drag", "from": [0, 0], "to": [1], "seconds": 1}])",
        R"([{"step": "drag", "from": [0, 0], "to": [1, 1], "seconds": 1, "still": -1}])",
        R"([{"step": "drag", "from": [0, 0], "to": [1, 1], "seconds": 1, "hold": "long"}])",
        R"([{"step": "hold_axis", "axis": "Vertical", "value": 1}])",
        R"([{"step": "tap_world", "point": [0, 0, 0]}])",  // no main camera
    };
    for (const char* script : bad) {
        TestWorld tw;
        std::string error;
        EXPECT_FALSE(runScript(tw, script, error)) << script;
        EXPECT_FALSE(error.empty()) << script;
    }
}

}  // namespace
}  // namespace sb::test
