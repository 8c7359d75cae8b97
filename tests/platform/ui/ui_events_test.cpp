/*
 * Sends scripted touches and mouse input through the UI and checks who receives them: which
 * element is hit, what gets selected, which callbacks run and how a joystick deflects. Most tests
 * build a canvas with UiFixture, queue input, step the world so that the UI handles it, and then
 * read the state of the components. Placements are in reference units while input points are in
 * screen pixels, with y growing upwards; at 1280 x 720 one unit is 2/3 of a pixel. PointerProbe
 * and ClickTarget only record what reaches them.
 */
#include <gtest/gtest.h>

#include "platform/reflect/type_registry.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_types.h"
#include "ui_fixture.h"

namespace sb::test {
namespace {

// Records the pointer events that reach its element, as the game's touch field does.
class PointerProbe : public Component, public PointerHandler {
public:
    // Kept as whole events in order of arrival, so a test can check the number of calls as well as
    // pointer id and position.
    std::vector<PointerEvent> downs, ups, drags;
    void onPointerDown(const PointerEvent& e) override { downs.push_back(e); }
    void onDrag(const PointerEvent& e) override { drags.push_back(e); }
    void onPointerUp(const PointerEvent& e) override { ups.push_back(e); }
};

// Operations a button's callback list can call with a fixed argument.
class ClickTarget : public Component {
public:
    int number = 0;
    bool flag = false;
    // Counts calls of both operations, so one click that runs a list of two entries adds 2.
    int calls = 0;
    // The names given here are the strings that a button's callback list uses to find the
    // operation, so the two have to match exactly.
    static void reflect(TypeBuilder<ClickTarget>& t) {
        t.operation("SetNumber", &ClickTarget::SetNumber)
            .operation("SetFlag", &ClickTarget::SetFlag);
    }
    void SetNumber(int i) {
        number = i;
        ++calls;
    }
    void SetFlag(bool b) {
        flag = b;
        ++calls;
    }
};

// The placement is in reference units and the point in pixels of the given screen; what is printed
// when the case fails.
struct HitCase {
    const char* what;
    int screenW, screenH;
    Placement placement;
    Vector2 point;
    bool hit;
};

// The corner button sits 20 reference units in from the top right corner, 200 x 100 large;
// the bar stretches over the bottom with 50 units of margin on each side.
const Placement kCorner{{1, 1}, {1, 1}, {1, 1}, {200, 100}, {-20, -20}};
// At 1280 x 720 the bar spans x 33..1247 and y 7..60, so x 1200 hits and x 1250 misses. At 1920 x
// 1080 it spans y 10..90, so y 85 hits and y 95 misses.
const Placement kBar{{0, 0}, {1, 0}, {0.5f, 0}, {-100, 80}, {0, 10}};

class HitTest : public ::testing::TestWithParam<HitCase> {};

TEST_P(HitTest, FindsTheElementUnderThePointAtThisScreenSize) {
    const HitCase& c = GetParam();
    WorldOptions o = TestWorld::defaultOptions();
    // The screen size is part of the options and has to be set before the world is built from
    // them.
    o.screenWidth = c.screenW;
    o.screenHeight = c.screenH;
    TestWorld tw(o);
    UiFixture ui(tw);
    Entity* e = ui.element("target", c.placement);
    e->addComponent<Image>();
    UiModule* module = tw->module<UiModule>();
    ASSERT_NE(module, nullptr);
    // No frame has run since the element was made, so the hit test cannot rely on a layout left by
    // an earlier step. Comparing with e first makes a miss any result other than this element.
    EXPECT_EQ(module->hitTest(tw.world(), c.point) == e, c.hit) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    AnchorsAndScaling, HitTest,
    ::testing::Values(
        HitCase{"corner at reference size, inside", 1920, 1080, kCorner, {1800, 1010}, true},
        HitCase{"corner at reference size, the 20 unit margin",
                1920,
                1080,
                kCorner,
                {1910, 1070},
                false},
        // 1280 x 720 scales by 2/3: the button spans x 1133..1267, y 640..707.
        HitCase{"corner scaled down, inside", 1280, 720, kCorner, {1200, 680}, true},
        HitCase{"corner scaled down, left of it", 1280, 720, kCorner, {1120, 680}, false},
        HitCase{"corner scaled down, below it", 1280, 720, kCorner, {1200, 630}, false},
        HitCase{"unscaled place on the smaller screen", 1280, 720, kCorner, {1800, 1010}, false},
        HitCase{"bar stretches with the width", 1280, 720, kBar, {1200, 20}, true},
        HitCase{"bar keeps its scaled margin", 1280, 720, kBar, {1250, 20}, false},
        HitCase{"bar height is scaled", 1920, 1080, kBar, {960, 85}, true},
        HitCase{"bar ends at its height", 1920, 1080, kBar, {960, 95}, false}));

// A canvas that fits its whole reference area takes the smaller ratio: wide phones scale by
// the height, portrait screens by the width, so nothing laid out in it can overlap.
TEST(CanvasScale, FittingTheWholeReferenceTakesTheSmallerRatio) {
    struct Case {
        float w, h, scale;
    };
    Canvas canvas;
    canvas.fitWholeReference = true;
    // The ratios are taken against 1920 x 1080. For 2400 x 1080 they are 1.25 and 1, so the height
    // decides; for 720 x 1280 they are 0.375 and about 1.19, so the width does.
    for (Case c : {Case{1920, 1080, 1.0f}, Case{1280, 720, 2.0f / 3.0f}, Case{2400, 1080, 1.0f},
                   Case{2340, 1080, 1.0f}, Case{720, 1280, 0.375f}}) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        EXPECT_FLOAT_EQ(canvas.scaleFactor(c.w, c.h), c.scale);
    }
}

TEST(UiHitTest, TopmostDrawnElementWinsAndHiddenPanelsAreSkipped) {
    TestWorld tw;
    UiFixture ui(tw);
    // Both elements cover the screen centre. They are siblings on one canvas, where the later one
    // is drawn on top and so wins the hit.
    Entity* below = ui.element("below", {});
    below->addComponent<Image>();
    Entity* above = ui.element("above", {});
    above->addComponent<Image>();
    UiModule& m = *tw->module<UiModule>();
    Vector2 centre{640, 360};
    EXPECT_EQ(m.hitTest(tw.world(), centre), above);

    above->setActive(false);
    EXPECT_EQ(m.hitTest(tw.world(), centre), below);

    // A label that is not a raycast target lets the press through to what lies below.
    above->setActive(true);
    above->getComponent<Image>()->raycastTarget = false;
    EXPECT_EQ(m.hitTest(tw.world(), centre), below);

    // A canvas with a lower sorting order lies beneath, though it comes later in the scene.
    Entity* front = tw.create("FrontCanvas");
    front->addComponent<Canvas>()->sortingOrder = -1;
    Entity* back = ui.element("back", {}, front);
    back->addComponent<Image>();
    EXPECT_EQ(m.hitTest(tw.world(), centre), below);
}

TEST(UiSelection, PressSelectsAButtonAndPressElsewhereClearsIt) {
    TestWorld tw;
    UiFixture ui(tw);
    // In pixels this button spans x 540..740 and y 327..393, and the disabled one x 0..200 and y
    // 0..67. The point (1000, 600) used below lies on neither.
    Button* b = ui.button("Button", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {300, 100}, {}});
    Button* disabled = ui.button("Disabled", {{0, 0}, {0, 0}, {0, 0}, {300, 100}, {0, 0}});
    disabled->interactable = false;

    // The tap runs the frames it needs itself, so the selection can be read right after it. A
    // scriptTap only queues the input and takes effect when the world is stepped.
    ui.tap({640, 360});
    EXPECT_EQ(ui.selected(), &b->entity());

    // Still selected on later frames, until something else is pressed.
    tw.step(3);
    EXPECT_EQ(ui.selected(), &b->entity());

    ui.tap({1000, 600});
    EXPECT_EQ(ui.selected(), nullptr);

    ui.tap({640, 360});
    ASSERT_EQ(ui.selected(), &b->entity());
    ui.tap({20, 20});  // the disabled button: not selectable, so the selection clears
    EXPECT_EQ(ui.selected(), nullptr);
}

TEST(UiSelection, SelectionIsVisibleInTheSameFrameAsThePress) {
    // Game code reads the selection in its frame tick; the UI step runs before it.
    TestWorld tw;
    UiFixture ui(tw);
    Button* b = ui.button("Button", {});
    // Queued by hand instead of using ui.tap, so that exactly one frame runs before the selection
    // is read.
    ui.input().scriptTap({640, 360});
    tw.step();
    EXPECT_EQ(ui.selected(), &b->entity());
}

TEST(UiSelection, WithoutAnEventSystemPressesDoNotReachTheUi) {
    TestWorld tw;
    // The canvas is built by hand because UiFixture would bring an event system with it. The probe
    // covers the pressed point, so the missing event system is the one thing that keeps the press
    // away.
    Entity* canvas = tw.create("Canvas");
    canvas->addComponent<Canvas>();
    Entity* e = tw.create("Probe", canvas);
    e->addComponent<Image>();
    auto* probe = e->addComponent<PointerProbe>();
    EXPECT_EQ(EventSystem::current(tw.world()), nullptr);
    tw->module<Input>()->scriptTap({640, 360});
    tw.step(2);
    EXPECT_TRUE(probe->downs.empty());
}

class ButtonClicks : public ::testing::Test {
protected:
    ButtonClicks() : ui(tw) {
        // The callbacks below name the type by this string. The constructor runs once for each
        // test, so the same registration is repeated when several of these tests share a process.
        TypeRegistry::instance().add<ClickTarget>("ClickTarget");
        target = tw.create("Target")->addComponent<ClickTarget>();
        button = ui.button("Button", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {300, 100}, {}});
        // Two entries with arguments of different types, so a click shows both that the whole list
        // runs and that each argument arrives: 7 and true.
        button->onClick.add(&target->entity(), "ClickTarget", "SetNumber", ArgValue::ofInt(7));
        button->onClick.add(&target->entity(), "ClickTarget", "SetFlag", ArgValue::ofBool(true));
    }
    // The world has to be declared before the fixture: members are built in this order, and ui
    // takes tw in its constructor. Destruction runs the other way, so ui goes while the world
    // still exists.
    TestWorld tw;
    UiFixture ui;
    ClickTarget* target;
    Button* button;
};

TEST_F(ButtonClicks, ReleaseOverTheButtonRunsTheCallbackListWithItsArguments) {
    ui.tap({640, 360});
    EXPECT_EQ(target->calls, 2);
    EXPECT_EQ(target->number, 7);
    EXPECT_TRUE(target->flag);
}

TEST_F(ButtonClicks, ReleaseAwayFromTheButtonDoesNotClick) {
    // The press starts on the button and the release comes at (100, 100), outside it. Running 0.3
    // s leaves time for the whole 0.1 s drag, release included.
    ui.input().scriptDrag({640, 360}, {100, 100}, 0.1f);
    tw.seconds(0.3f);
    EXPECT_EQ(target->calls, 0);
    // A release elsewhere still ends the press, so the button does not stay held down.
    EXPECT_FALSE(button->isPressed());
}

TEST_F(ButtonClicks, NonInteractableButtonIgnoresPressesAndShowsDisabledTint) {
    button->interactable = false;
    ui.input().scriptTap({640, 360});
    // The press and the release of the tap are handled in separate frames: the first step is for
    // the press, the second for the release that would have clicked.
    tw.step();
    EXPECT_FALSE(button->isPressed());
    tw.step();
    EXPECT_EQ(target->calls, 0);
    EXPECT_EQ(button->currentTint(), button->disabledColor);

    // The same button clicks again once it is switched back on, with its callback list intact.
    button->interactable = true;
    ui.tap({640, 360});
    EXPECT_EQ(target->calls, 2);
}

TEST_F(ButtonClicks, PressedAndHoverTints) {
    ui.input().touchDown(0, {640, 360});
    tw.step();
    EXPECT_EQ(button->currentTint(), button->pressedColor);
    ui.input().touchUp(0, {640, 360});
    tw.step();
    // The finger was lifted over the button, yet the tint is the normal one and not the highlight:
    // a touch that has ended leaves no hover behind, while a mouse resting there does.
    EXPECT_EQ(button->currentTint(), button->normalColor);

    ui.input().mouseMoved({650, 370});
    tw.step();
    EXPECT_EQ(button->currentTint(), button->highlightedColor);
    ui.input().mouseMoved({10, 10});
    tw.step();
    EXPECT_EQ(button->currentTint(), button->normalColor);
}

TEST_F(ButtonClicks, ALabelOnTheButtonPassesThePressToIt) {
    Entity* label =
        ui.element("Label", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {}}, &button->entity());
    label->addComponent<Text>()->text = "Start";
    ui.tap({640, 360});
    EXPECT_EQ(target->calls, 2);
    EXPECT_EQ(ui.selected(), &button->entity());
}

TEST(UiPointerEvents, TouchFieldGetsDownAndUpWithPointerIdAndPosition) {
    TestWorld tw;
    UiFixture ui(tw);
    // Anchored to the left half of the screen, so at 1280 pixels it spans x 0..640.
    Entity* field = ui.element("Field", {{0, 0}, {0.5f, 1}, {0, 0}, {0, 0}, {}});
    field->addComponent<Image>()->color = {1, 1, 1, 0};  // invisible, still hit
    auto* probe = field->addComponent<PointerProbe>();

    ui.input().touchDown(0, {800, 300});  // right half: not the field
    ui.input().touchDown(1, {200, 300});
    tw.step();
    ASSERT_EQ(probe->downs.size(), 1u);
    EXPECT_EQ(probe->downs[0].pointerId, 1);
    EXPECT_EQ(probe->downs[0].position, Vector2(200, 300));

    // The release reaches the field even though the finger left it.
    ui.input().touchMoved(1, {900, 350});
    tw.step();
    ASSERT_EQ(probe->drags.size(), 1u);
    EXPECT_EQ(probe->drags[0].position, Vector2(900, 350));
    // Pointer 0 never pressed the field, so its release must not be reported; just one up event,
    // from pointer 1, is expected.
    ui.input().touchUp(0, {800, 300});
    ui.input().touchUp(1, {900, 350});
    tw.step();
    ASSERT_EQ(probe->ups.size(), 1u);
    EXPECT_EQ(probe->ups[0].pointerId, 1);
    EXPECT_EQ(probe->ups[0].position, Vector2(900, 350));
}

TEST(UiPointerEvents, MousePressesArePointerMinusOne) {
    TestWorld tw;
    UiFixture ui(tw);
    Entity* field = ui.element("Field", {});
    field->addComponent<Image>();
    auto* probe = field->addComponent<PointerProbe>();
    // The mouse goes through the same handlers as a touch and is told apart by its pointer id
    // alone.
    ui.input().mouseButton(Key::MouseLeft, true, {640, 360});
    tw.step();
    ui.input().mouseButton(Key::MouseLeft, false, {640, 360});
    tw.step();
    ASSERT_EQ(probe->downs.size(), 1u);
    ASSERT_EQ(probe->ups.size(), 1u);
    EXPECT_EQ(probe->downs[0].pointerId, kMousePointerId);
}

class JoystickTest : public ::testing::Test {
protected:
    JoystickTest() : ui(tw) {
        // 300 reference units wide at the lower left; on 1280 x 720 that is 200 pixels,
        // so the centre is at (150, 150) and the radius 100 pixels.
        Entity* area =
            ui.element("Joystick", {{0, 0}, {0, 0}, {0.5f, 0.5f}, {300, 300}, {225, 225}});
        area->addComponent<Image>();
        stick = area->addComponent<Joystick>();
        handle =
            ui.element("Handle", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100}, {}}, area);
        // The handle covers about x and y 117..183 in pixels, so the presses at (150, 150) land on
        // it and have to reach the stick on its parent.
        handle->addComponent<Image>();
        // The stick moves this entity to show its deflection. The tests read its anchoredPosition,
        // which is in reference units, not pixels.
        stick->handle = handle;
    }
    TestWorld tw;
    UiFixture ui;
    Joystick* stick;
    Entity* handle;
};

TEST_F(JoystickTest, AxesFollowADragAndReturnToZero) {
    EXPECT_EQ(stick->horizontal(), 0.0f);
    ui.input().scriptDrag({150, 150}, {200, 150}, 0.5f);
    // Halfway through the drag the finger is about 25 pixels from the centre, a deflection near
    // 0.25 of the 100 pixel radius. The full 50 pixels would give 0.5, and the wide bounds leave
    // room for frame timing.
    tw.seconds(0.25f);
    EXPECT_GT(stick->horizontal(), 0.1f);
    EXPECT_LT(stick->horizontal(), 0.5f);
    // 0.6 s have now passed, so the 0.5 s drag has ended and its release has set axes and handle
    // back to zero.
    tw.seconds(0.35f);
    EXPECT_EQ(stick->horizontal(), 0.0f);
    EXPECT_EQ(stick->vertical(), 0.0f);
    EXPECT_EQ(handle->getComponent<RectTransform>()->anchoredPosition, Vector2(0, 0));
}

TEST_F(JoystickTest, DeflectionIsClampedToTheUnitCircle) {
    ui.input().touchDown(3, {150, 150});
    // 250 pixels above the centre is 2.5 radii, which is cut to 1. Down and move are queued for
    // one frame and have to be handled in that order.
    ui.input().touchMoved(3, {150, 400});  // far above: vertical 1
    tw.step();
    EXPECT_NEAR(stick->vertical(), 1.0f, 1e-5f);
    EXPECT_NEAR(stick->horizontal(), 0.0f, 1e-5f);
    // The handle goes to the rim: radius 150 reference units.
    EXPECT_NEAR(handle->getComponent<RectTransform>()->anchoredPosition.y, 150.0f, 1e-3f);

    // 50 pixels on both axes gives -0.5 each. The length is about 0.71, inside the unit circle, so
    // nothing is clamped. Deflection is measured from the centre, not from the previous position.
    ui.input().touchMoved(3, {100, 100});  // half a radius left and down
    tw.step();
    EXPECT_NEAR(stick->horizontal(), -0.5f, 1e-5f);
    EXPECT_NEAR(stick->vertical(), -0.5f, 1e-5f);
}

TEST_F(JoystickTest, WorksWithTheMouse) {
    ui.input().mouseButton(Key::MouseLeft, true, {150, 150});
    tw.step();
    // 100 pixels right of the centre is exactly one radius, hence 1.
    ui.input().mouseMoved({250, 150});
    tw.step();
    EXPECT_NEAR(stick->horizontal(), 1.0f, 1e-5f);
    ui.input().mouseButton(Key::MouseLeft, false, {250, 150});
    tw.step();
    EXPECT_EQ(stick->horizontal(), 0.0f);
}

}  // namespace
}  // namespace sb::test
