#include <gtest/gtest.h>

#include "explosives/camera_shake.h"
#include "interaction/sandbox_fixture.h"
#include "platform/ui/joystick.h"

namespace sb::test {

namespace {

enum class Aim { Scene, Button, Joystick };

struct TwoPresses {
    const char* what;
    Aim first, second;
    int props;  // what the tool spawned: one per press that reached the scene
};

}  // namespace

// Two fingers land in the same frame. The UI decides each press on its own, whichever came
// first: a press on a button or on the joystick never reaches the scene, and one on the scene
// always does.
class TwoPressesInOneFrameTest : public SandboxTest,
                                 public ::testing::WithParamInterface<TwoPresses> {
protected:
    void SetUp() override {
        loadMap("", R"({"id": "canvas", "name": "Canvas", "components": [{"type": "Canvas"}],
          "children": [
            {"name": "MenuButton", "components": [
              {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
               "sizeDelta": [400, 400]},
              {"type": "Image"}, {"type": "Button"}]},
            {"id": "stick", "name": "Joystick", "components": [
              {"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0],
               "sizeDelta": [280, 280]},
              {"type": "Image", "blocksScene": true}, {"type": "Joystick", "handle": "handle"}],
             "children": [{"id": "handle", "name": "Handle", "components": [
               {"type": "RectTransform", "sizeDelta": [100, 100]}, {"type": "Image"}]}]}]})");
    }

    Vector2 screenPoint(Aim aim) {
        auto w = static_cast<float>(tw->screenWidth());
        switch (aim) {
            case Aim::Button:
                return {60.0f, 60.0f};
            case Aim::Joystick:
                return {w - 60.0f, 60.0f};
            case Aim::Scene:
                break;
        }
        Vector3 s = camera()->worldToScreenPoint({0.0f, 0.0f, 3.0f});
        return {s.x, s.y};
    }
};

TEST_P(TwoPressesInOneFrameTest, EachPressIsDecidedOnItsOwn) {
    const TwoPresses& c = GetParam();
    tw.step(1);
    input().scriptTap(screenPoint(c.first));
    input().scriptTap(screenPoint(c.second));
    tw.step(2);
    EXPECT_EQ(count("Prop"), c.props) << c.what;
    if (c.first == Aim::Scene || c.second == Aim::Scene) {
        Entity* prop = find("Prop");
        ASSERT_TRUE(prop);
        EXPECT_NEAR(prop->transform().position().z, 3.0f, 1e-3f)
            << "it landed where the scene was pressed";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Taps, TwoPressesInOneFrameTest,
    ::testing::Values(TwoPresses{"scene, then button", Aim::Scene, Aim::Button, 1},
                      TwoPresses{"button, then scene", Aim::Button, Aim::Scene, 1},
                      TwoPresses{"scene, then joystick", Aim::Scene, Aim::Joystick, 1},
                      TwoPresses{"joystick, then scene", Aim::Joystick, Aim::Scene, 1},
                      TwoPresses{"button, then joystick", Aim::Button, Aim::Joystick, 0},
                      TwoPresses{"scene, then scene", Aim::Scene, Aim::Scene, 2}));

}  // namespace sb::test

namespace sb::test {

// While a blast shakes the view the player aims at what stands still under the jitter: the
// tap is picked from the camera as it is without the shake, so a crate lands where it was
// aimed however hard the shake.
TEST_F(SandboxTest, ATapDuringACameraShakeIsPickedFromTheSteadyCamera) {
    loadMap();
    tw.step(1);
    CameraView steady = camera()->view();
    auto* shake = camera()->entity().addComponent<camera_shake>();
    shake->maxAngle = 20.0f;
    shake->Kick(1.0f);
    tw.step(1);
    ASSERT_GT(Quaternion::angle(camera()->transform().rotation(), steady.rotation), 0.5f)
        << "the view is shaken between frames, as the player sees it";
    Vector3 s = steady.worldToScreenPoint({1.0f, 0.0f, 3.0f});
    tapScreen({s.x, s.y});
    Entity* prop = find("Prop");
    ASSERT_TRUE(prop);
    EXPECT_NEAR(prop->transform().position().x, 1.0f, 0.02f);
    EXPECT_NEAR(prop->transform().position().z, 3.0f, 0.02f);
}

}  // namespace sb::test
