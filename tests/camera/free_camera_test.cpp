/*
 * Checks the path from a finger or key to the camera's motion. FixedTouchField turns a followed
 * pointer into a drag per frame, MoveTranslator_v2 scales that drag and copies the joystick, and
 * the touch form of the free camera adds the result to its target angles and smooths both travel
 * and turning. The early tests cover the field and the reader, and the FreeCameraTest ones bypass
 * them by writing the reader's numbers by hand. The last tests cover the keyboard form and the
 * handover between the two forms. Results are read after a world step, since the components do
 * their work per frame.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "camera/FBasic_FreeCameraBehaviour_edited.h"
#include "camera/FBasic_FreeCameraBehaviour_edited_android.h"
#include "camera/FixedTouchField.h"
#include "camera/MoveTranslator_v2.h"
#include "camera/freeCam_formSwitch.h"
#include "platform/input/input.h"
#include "platform/scene/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/joystick.h"
#include "platform/ui/rect_transform.h"
#include "support/expect_near.h"
#include "support/test_world.h"

namespace sb {
namespace {

using test::expectNear;
using test::TestWorld;

// Tests pass this event straight to a handler, so Input must be told about the same finger
// separately through touchDown or mouseMoved.
PointerEvent down(int id, Vector2 at) {
    return {PointerEvent::Kind::Down, id, at};
}

// The world is declared before the field because members are initialised in that order and the
// field is created inside the world.
class TouchFieldTest : public ::testing::Test {
protected:
    TestWorld tw;
    FixedTouchField* field = tw.create("field")->addComponent<FixedTouchField>();
    Input& input() { return *tw->module<Input>(); }
};

TEST_F(TouchFieldTest, DragIsTheMoveSinceTheLastFrameAndAStillPressIsZero) {
    // The finger is known to Input a frame before the field hears of the press, so the first drag
    // is measured from the press position: (110, 95) - (100, 100) = (10, -5).
    input().touchDown(0, {100, 100});
    tw.step();
    field->onPointerDown(down(0, {100, 100}));
    input().touchMoved(0, {110, 95});
    tw.step();
    EXPECT_EQ(field->TouchDist, (Vector2{10, -5})) << "first frame: the move since the press";
    tw.step();
    EXPECT_EQ(field->TouchDist, (Vector2{0, 0})) << "a finger that stays gives no drag";
    input().touchMoved(0, {130, 95});
    tw.step();
    EXPECT_EQ(field->TouchDist, (Vector2{20, 0}));
    field->onPointerUp({PointerEvent::Kind::Up, 0, {130, 95}});
    // Input still reports the finger as down and moving, so only the release sent to the field can
    // bring the drag to zero.
    input().touchMoved(0, {200, 95});
    tw.step();
    EXPECT_EQ(field->TouchDist, (Vector2{0, 0})) << "released: no drag";

    // Hidden while held, it never hears the release: it lets go instead of turning on.
    field->onPointerDown(down(0, {200, 95}));
    field->entity().setActive(false);
    field->entity().setActive(true);
    input().touchMoved(0, {260, 95});
    tw.step();
    EXPECT_FALSE(field->Pressed);
    EXPECT_EQ(field->TouchDist, (Vector2{0, 0}));
}

TEST_F(TouchFieldTest, FollowsThePressingFingerByItsOwnIdWhateverItsPlaceInTheList) {
    input().touchDown(5, {10, 10});  // a finger on the joystick, first in the list
    input().touchDown(7, {300, 300});
    tw.step();
    field->onPointerDown(down(7, {300, 300}));
    // Both fingers move in the same frame but along different axes, so a mix-up would show as (0,
    // 40) instead of (20, 0).
    input().touchMoved(7, {320, 300});
    input().touchMoved(5, {10, 50});
    tw.step();
    EXPECT_EQ(field->TouchDist, (Vector2{20, 0})) << "finger 7, not the joystick's finger";
    // The joystick's finger lifts: finger 7 moves up the list and is still the one followed.
    input().touchUp(5, {10, 50});
    input().touchMoved(7, {330, 310});
    tw.step();
    EXPECT_EQ(field->TouchDist, (Vector2{10, 10}));
    // Lifted before the release reached the field: no jump to another finger.
    input().touchDown(2, {600, 100});
    // Finger 7 leaves Input without an onPointerUp to the field, while finger 2 is now down. The
    // later 50-pixel move of finger 2 must not be taken for a drag of the pressed pointer.
    input().touchUp(7, {330, 310});
    tw.step();
    input().touchMoved(2, {650, 100});
    tw.step();
    EXPECT_EQ(field->TouchDist, (Vector2{0, 0}));
    // The mouse is followed as pointer -1.
    input().mouseMoved({50, 50});
    tw.step();
    field->onPointerDown(down(kMousePointerId, {50, 50}));
    input().mouseMoved({56, 58});
    tw.step();
    EXPECT_EQ(field->TouchDist, (Vector2{6, 8}));
}

TEST(InputReaderTest, CopiesTheJoystickAndScalesTheDrag) {
    TestWorld tw;
    Entity* canvas = tw.create("canvas");
    canvas->addComponent<Canvas>();
    Entity* stickEntity = tw.create("stick", canvas);
    auto* rt = stickEntity->addComponent<RectTransform>();
    rt->sizeDelta = {200, 200};
    auto* stick = stickEntity->addComponent<Joystick>();
    auto* field = tw.create("field")->addComponent<FixedTouchField>();
    auto* reader = tw.create("reader")->addComponent<MoveTranslator_v2>();
    reader->touchpad = field;
    reader->joystick = stick;
    reader->touchSens = 0.25f;
    tw.step();
    // Full deflection to the right and a 40-by-(-8) pixel drag in one frame.
    Vector2 centre{tw->screenWidth() / 2.0f, tw->screenHeight() / 2.0f};
    // The stick is 200 pixels wide, so a press 500 pixels to the right lies far outside it and is
    // limited to a deflection of 1.
    stick->onPointerDown(down(3, centre + Vector2{500, 0}));

    tw->module<Input>()->touchDown(0, {100, 100});
    tw.step();
    field->onPointerDown(down(0, {100, 100}));
    // The move is (40, -8), and with touchSens at 0.25 the reader must give 40 x 0.25 = 10 and -8
    // x 0.25 = -2.
    tw->module<Input>()->touchMoved(0, {140, 92});
    tw.step();
    EXPECT_FLOAT_EQ(reader->pl_move_H, 1.0f);
    EXPECT_FLOAT_EQ(reader->pl_move_V, 0.0f);
    EXPECT_FLOAT_EQ(reader->pl_cam_H, 10.0f);
    EXPECT_FLOAT_EQ(reader->pl_cam_V, -2.0f);
}

// A drag across the same share of the screen turns the camera by the same angle whatever
// the screen's pixels: a page at devicePixelRatio 1, 2 and 3 (the same CSS px, more drawing
// pixels), a 2400x1080 phone and the 1280x720 window at which touchSens is set.
TEST(InputReaderTest, TheSameCssDragTurnsTheSameAngleAtAnyPixelDensity) {
    struct Case {
        int cssW, cssH;
        float dpr;
        float expectDegrees;
    };
    // A quarter of the short side is 180 reference px: 180 x 0.1 x 5 = 90 degrees.
    const Case cases[] = {{800, 360, 1, 90}, {800, 360, 2, 90},  {800, 360, 3, 90},
                          {360, 800, 3, 90}, {1280, 720, 1, 90}, {2400, 1080, 1, 90},
                          {720, 1280, 1, 90}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cssW << "x" << c.cssH << " @" << c.dpr);
        // Each case gets its own world, so neither the screen size nor a held finger carries over
        // to the next one.
        TestWorld tw;
        // Adding 0.5 before the cast rounds to the nearest whole pixel instead of cutting the
        // fraction off.
        tw->setScreenSize(static_cast<int>(c.cssW * c.dpr + 0.5f),
                          static_cast<int>(c.cssH * c.dpr + 0.5f));
        Entity* camEntity = tw.create("camera");
        // The field, the reader and the camera are created in the order in which the drag passes
        // through them. The check after a single step relies on all three having handled it within
        // that frame.
        auto* field = tw.create("field")->addComponent<FixedTouchField>();
        auto* reader = camEntity->addComponent<MoveTranslator_v2>();
        reader->touchpad = field;
        auto* cam = camEntity->addComponent<FBasic_FreeCameraBehaviour_edited_android>();
        cam->inputReader = reader;
        tw.step();
        float yaw = cam->rotation.y;
        Vector2 from{10.0f * c.dpr, 10.0f * c.dpr};
        tw->module<Input>()->touchDown(0, from);
        tw.step();
        field->onPointerDown(down(0, from));
        // For 800x360 at ratio 3 this is 90 CSS px, or 270 of the 1080 drawing pixels on the short
        // side. That is a quarter, the same share as 90 of 360 at ratio 1, so both must turn by 90
        // degrees.
        float cssDrag = std::min(c.cssW, c.cssH) / 4.0f;
        tw->module<Input>()->touchMoved(0, from + Vector2{cssDrag * c.dpr, 0});
        tw.step();
        EXPECT_NEAR(cam->rotation.y - yaw, c.expectDegrees, 0.05f);
    }
}

// A camera with the touch form fed by a switched-off input reader whose numbers the test
// sets by hand.
class FreeCameraTest : public ::testing::Test {
protected:
    TestWorld tw;
    Entity* camEntity = tw.create("camera");
    MoveTranslator_v2* reader = nullptr;
    FBasic_FreeCameraBehaviour_edited_android* cam = nullptr;

    void SetUp() override {
        // Starting from zero angles lets the tests state yaw as plain numbers rather than
        // differences.
        camEntity->transform().setEulerAngles({0, 0, 0});
        reader = camEntity->addComponent<MoveTranslator_v2>();
        // An enabled reader would write its own values over the ones a test sets.
        reader->setEnabled(false);
        cam = camEntity->addComponent<FBasic_FreeCameraBehaviour_edited_android>();
        cam->inputReader = reader;
        tw.step();
    }
    // The time scale is static and outlives the world, so it is put back here even when a test
    // stops halfway.
    void TearDown() override { Time::setTimeScale(1.0f); }
    Vector3 position() { return camEntity->transform().position(); }
    // Measuring advances the world by one frame, so every call also moves the camera on and is
    // part of the test's timeline.
    float speedPerSecond() {
        Vector3 before = position();
        tw.step();
        return (position() - before).magnitude() / TestWorld::kFrame;
    }
};

TEST_F(FreeCameraTest, TravelSpeedRisesAndDiesAwaySmoothly) {
    reader->pl_move_V = 1.0f;
    float first = speedPerSecond();
    EXPECT_GT(first, 0.0f);
    EXPECT_LT(first, 5.0f) << "the speed is smoothed, not set at once";
    // Two seconds are enough for the smoothing to come within 0.2 of the full speed, and later to
    // fade almost to nothing.
    tw.seconds(2.0f);
    EXPECT_NEAR(speedPerSecond(), 10.0f, 0.2f) << "full deflection settles at SpeedMultiplier";
    reader->pl_move_V = 0.0f;
    float gliding = speedPerSecond();
    EXPECT_GT(gliding, 5.0f) << "released: the camera glides on";
    tw.seconds(2.0f);
    EXPECT_LT(speedPerSecond(), 0.01f);
}

TEST_F(FreeCameraTest, MovesAlongTheAxesOfBeforeTheTurnAndTurnsSmoothly) {
    reader->pl_move_V = 1.0f;
    // 18 x 5 degrees gives a target of 90. Had the camera moved after turning, part of this
    // frame's step would show up in x.
    reader->pl_cam_H = 18.0f;  // 90 degrees of yaw at the default sensitivity
    tw.step();
    Vector3 p = position();
    EXPECT_NEAR(p.x, 0.0f, 1e-6f) << "this frame's move is along the forward axis before the turn";
    EXPECT_GT(p.z, 0.0f);
    EXPECT_NEAR(cam->rotation.y, 90.0f, 1e-4f);
    float yaw = camEntity->transform().eulerAngles().y;
    EXPECT_GT(yaw, 0.0f);
    EXPECT_LT(yaw, 90.0f) << "the camera follows its target angles through the smoothing";
    // The drag is added on every frame, so without this reset the target would grow by another 90
    // degrees each time.
    reader->pl_cam_H = 0.0f;
    tw.seconds(2.0f);
    EXPECT_NEAR(camEntity->transform().eulerAngles().y, 90.0f, 0.1f)
        << "with no drag the remaining turn still completes";
}

TEST_F(FreeCameraTest, ZeroTimeScaleNeitherMovesNorTurnsButDragsStillAccumulate) {
    Time::setTimeScale(0.0f);
    tw.seconds(1.0f);  // the smoothed frame time dies down to 0 too
    Vector3 before = position();
    Quaternion facing = camEntity->transform().rotation();
    reader->pl_move_V = 1.0f;
    reader->pl_cam_H = 2.0f;
    tw.step(10);
    expectNear(position(), before);
    EXPECT_EQ(camEntity->transform().rotation(), facing);
    EXPECT_NEAR(cam->rotation.y, 100.0f, 1e-3f) << "10 frames of 2 x 5 degrees";
    // Both inputs are cleared before time runs again; otherwise the target would move on from 100
    // degrees while the camera catches up with it.
    reader->pl_cam_H = 0.0f;
    reader->pl_move_V = 0.0f;
    Time::setTimeScale(1.0f);
    tw.seconds(3.0f);
    EXPECT_NEAR(camEntity->transform().eulerAngles().y, 100.0f, 0.1f);
}

TEST_F(FreeCameraTest, LeftControlSinksAndWinsOverJump) {
    struct Case {
        bool control, jump;
        int direction;  // -1 down, +1 up, 0 still
    };
    // The third case holds both keys and expects the camera to sink, which settles which key wins.
    for (Case c : {Case{true, false, -1}, Case{false, true, 1}, Case{true, true, -1}}) {
        SCOPED_TRACE(c.direction);
        Input& in = *tw->module<Input>();
        if (c.control) in.keyEvent(Key::LeftControl, true);
        if (c.jump) in.keyEvent(Key::Space, true);
        float y0 = position().y;
        tw.seconds(0.5f);
        EXPECT_EQ(position().y > y0 ? 1 : -1, c.direction);
        in.keyEvent(Key::LeftControl, false);
        in.keyEvent(Key::Space, false);
        // The glide has to die away first, or the leftover speed of one case would disturb the
        // height measured in the next. Both keys are released above whichever of them was pressed.
        tw.seconds(2.0f);
    }
}

TEST_F(FreeCameraTest, WithoutCanMoveCamDragsDoNotTurnButTheJoystickMoves) {
    cam->canMoveCam = false;
    // If these drags counted, each frame would add 10 x 5 = 50 degrees, so a yaw of 0 after half a
    // second shows that they are ignored completely.
    reader->pl_cam_H = 10.0f;
    reader->pl_move_H = 1.0f;
    tw.seconds(0.5f);
    EXPECT_FLOAT_EQ(cam->rotation.y, 0.0f);
    EXPECT_GT(position().x, 1.0f);
}

TEST(KeyboardCameraTest, TheMouseTurnsOnlyWhileTheRightButtonHoldsTheCursor) {
    TestWorld tw;
    Entity* e = tw.create("camera");
    auto* cam = e->addComponent<FBasic_FreeCameraBehaviour_edited>();
    Input& in = *tw->module<Input>();
    tw.step();
    in.mouseDelta({4, 0});
    tw.step();
    EXPECT_FLOAT_EQ(cam->rotation.y, 0.0f) << "a free cursor over the menu leaves the view alone";
    // The button is pressed and given a frame of its own before the mouse moves, so the movement
    // arrives with the cursor already held.
    in.keyEvent(Key::MouseRight, true);
    tw.step();
    in.mouseDelta({4, 0});
    tw.step();
    EXPECT_NEAR(cam->rotation.y, 2.0f, 1e-4f) << "0.4 of \"Mouse X\" at 5 degrees each";
    EXPECT_TRUE(in.cursorLocked());
    EXPECT_FALSE(in.cursorVisible());
    in.keyEvent(Key::MouseRight, false);
    // The cursor is handed back during the frames after the release, so the test lets a few pass
    // before it looks.
    tw.seconds(0.1f);
    EXPECT_FALSE(in.cursorLocked());
    EXPECT_TRUE(in.cursorVisible());
}

TEST(FreeCameraFormsTest, KeysHandTheCameraToTheKeyboardFormAndBackWithTheGlide) {
    TestWorld tw;
    Entity* e = tw.create("camera");
    auto* reader = e->addComponent<MoveTranslator_v2>();
    auto* touch = e->addComponent<FBasic_FreeCameraBehaviour_edited_android>();
    touch->inputReader = reader;
    auto* keys = e->addComponent<FBasic_FreeCameraBehaviour_edited>();
    // The keyboard form starts switched off, which makes the touch form the active one until a key
    // is pressed.
    keys->setEnabled(false);
    e->addComponent<freeCam_formSwitch>();
    tw.step();
    Input& in = *tw->module<Input>();
    in.keyEvent(Key::W, true);
    tw.seconds(1.0f);
    EXPECT_TRUE(keys->enabled());
    EXPECT_FALSE(touch->enabled());
    EXPECT_GT(e->transform().position().z, 3.0f);
    in.keyEvent(Key::W, false);
    tw.step(2);
    EXPECT_TRUE(touch->enabled()) << "keys released: the touch form flies again";
    // The reader has neither a touchpad nor a joystick here, so this forward speed can only have
    // been taken over from the keyboard form.
    EXPECT_GT(touch->speeds.z, 0.05f) << "and it carries on with the glide";
}

}  // namespace
}  // namespace sb
