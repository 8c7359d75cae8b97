/*
 * Checks that a HUD toggle hides the shown parts tagged "hud" and that a second press brings back
 * those alone. The scene is loaded from text and stepped once before the toggle is pressed twice,
 * with the visible entities compared after each press.
 */
#include <gtest/gtest.h>

#include "support/test_world.h"
#include "ui/ui_hudToggle.h"

namespace sb {
namespace {

using test::TestWorld;

// Three parts of a HUD (one folded away) and a control outside it.
const char* kHud = R"({"name": "Hud", "entities": [
  {"name": "Menu", "tag": "hud"},
  {"name": "Joystick", "tag": "hud"},
  {"name": "TimeBar", "tag": "hud", "active": false},
  {"name": "Banner"},
  {"name": "HideButton", "components": [{"type": "ui_hudToggle"}]}
]})";

TEST(HudToggle, HidesTheShownPartsAndBringsBackExactlyThose) {
    TestWorld tw;
    std::string errors;
    ASSERT_TRUE(tw.loadSceneText(kHud, &errors)) << errors;
    tw.step();
    Scene& scene = tw->scene();
    auto* toggle = scene.find("HideButton")->getComponent<ui_hudToggle>();
    // Scene::find passes over inactive entities, so null means hidden; TimeBar, inactive from the
    // start, must stay null after both presses.
    auto shown = [&](const char* name) { return scene.find(name) != nullptr; };

    toggle->Toggle();
    EXPECT_TRUE(toggle->hidden());
    EXPECT_FALSE(shown("Menu"));
    EXPECT_FALSE(shown("Joystick"));
    EXPECT_TRUE(shown("Banner"));
    EXPECT_TRUE(shown("HideButton")) << "the way back stays";

    toggle->Toggle();
    EXPECT_FALSE(toggle->hidden());
    EXPECT_TRUE(shown("Menu"));
    EXPECT_TRUE(shown("Joystick"));
    EXPECT_FALSE(shown("TimeBar")) << "a folded part stays folded";
}

}  // namespace
}  // namespace sb
