/*
 * Checks that the spawn menu's buttons, tabs and top label stay in agreement with the one
 * itemSpawner_v2 they control. Choosing an entry writes its action and object numbers to the tool;
 * the entry's colour and the label are then read back to see that they follow the tool's state.
 * Tabs and table pages change only what is displayed, and the View mode disables the tool without
 * losing its choice. Most checks share one scene loaded from text, with a frame stepped after each
 * choice; the click sound has a scene of its own.
 */
#include <gtest/gtest.h>

#include "interaction/itemSpawner_v2.h"
#include "platform/audio/audio.h"
#include "platform/input/input.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "support/test_world.h"
#include "ui/ui_itemButton.h"
#include "ui/ui_selectionLabel.h"
#include "ui/ui_tabButton.h"
#include "ui/ui_viewMode.h"

namespace sb {
namespace {

using test::TestWorld;

// A small menu: two tabs (props with two entries, and an empty bombs tab), a tools entry,
// bomb deliveries in the options table, the top label and the View mode's group.
const char* kMenu = R"({"name": "Menu", "entities": [
  {"id": "events", "name": "EventSystem", "components": [{"type": "EventSystem"}]},
  {"id": "tool", "name": "Tool", "components": [{"type": "itemSpawner_v2"}]},
  {"id": "cats", "name": "Categories", "components": [
     {"type": "ui_category_lister", "categories": ["props", "bombs"]}],
   "children": [
     {"id": "props", "name": "Props", "children": [
       {"name": "Crate", "components": [{"type": "Image"},
         {"type": "ui_itemButton", "actionID": 0, "objectID": 0, "title": "Crate"}]},
       {"name": "Barrel", "components": [{"type": "Image"},
         {"type": "ui_itemButton", "actionID": 0, "objectID": 1, "title": "Barrel"}]}]},
     {"id": "bombs", "name": "Bombs", "children": [
       {"name": "Grenade", "components": [
         {"type": "ui_itemButton", "actionID": 1, "objectID": 0, "title": "Grenade"}]}]}]},
  {"name": "Tab_Props", "components": [{"type": "Image"},
     {"type": "ui_tabButton", "lister": "cats", "index": 0}]},
  {"name": "Tab_Bombs", "components": [{"type": "Image"},
     {"type": "ui_tabButton", "lister": "cats", "index": 1}]},
  {"name": "Delete", "components": [
     {"type": "ui_itemButton", "actionID": 4, "actionID2": 2, "title": "Delete"}]},
  {"name": "Throw", "components": [
     {"type": "ui_itemButton", "actionID": 1, "actionID2": 1, "title": "Throw bomb"}]},
  {"name": "Label", "components": [{"type": "Text"}, {"type": "ui_selectionLabel"}]},
  {"name": "ViewMode", "active": false, "components": [{"type": "ui_viewMode"}]},
  {"id": "memory", "name": "Memory", "components": [{"type": "local_scSettings"}]},
  {"id": "table", "name": "Table", "components": [{"type": "Button_menu_activation",
     "SelectPlanes": ["page0", "page1"], "localSet": "memory"}],
   "children": [{"id": "page0", "name": "Page0"}, {"id": "page1", "name": "Page1", "active": false},
     {"name": "TableTab1", "components": [{"type": "Image"},
       {"type": "ui_tabButton", "table": "table", "index": 1}]}]}
]})";

class MenuEntriesTest : public ::testing::Test {
protected:
    TestWorld tw;
    void SetUp() override {
        std::string errors;
        // A failed load ends SetUp with a fatal failure, and the test body is then skipped rather
        // than run on a missing menu.
        ASSERT_TRUE(tw.loadSceneText(kMenu, &errors)) << errors;
        tw.step();
    }
    itemSpawner_v2* tool() { return tw->scene().find("Tool")->getComponent<itemSpawner_v2>(); }
    // By name, shown or hidden.
    template <class T>
    T* on(const std::string& name) {
        T* found = nullptr;
        tw->scene().forEachEntity([&](Entity& e) {
            // The search goes on past a namesake that has no T, so the first entity with both the
            // name and the component is taken.
            if (!found && e.name() == name) found = e.getComponent<T>();
        });
        EXPECT_TRUE(found) << name;
        return found;
    }
    // The step gives the entries and the label a frame to catch up with the tool before a test
    // reads them.
    void choose(const std::string& name) {
        on<ui_itemButton>(name)->Choose();
        tw.step();
    }
    std::string label() { return on<Text>("Label")->text; }
    // Works only for entries that carry an Image beside the button: Crate and Barrel do, while
    // Grenade, Delete and Throw have none.
    bool lit(const std::string& name) {
        return on<Image>(name)->color == on<ui_itemButton>(name)->selectedColor;
    }
};

// The untouched tool stands at action 0, object 0, which are Crate's numbers, so that entry is lit
// before anything is chosen. Being lit takes both numbers: after Delete the action is 4, and
// Barrel goes dark whatever the object number is.
TEST_F(MenuEntriesTest, TheArmedEntryLightsUpAndTheLabelReadsTheTool) {
    EXPECT_TRUE(lit("Crate")) << "the tool starts on the first prop";
    EXPECT_EQ(label(), "Selected: Crate");
    choose("Barrel");
    EXPECT_FALSE(lit("Crate"));
    EXPECT_TRUE(lit("Barrel"));
    EXPECT_EQ(label(), "Selected: Barrel");
    choose("Delete");
    EXPECT_EQ(tool()->ActionID, 4);
    EXPECT_EQ(tool()->ActionID_2, 2);
    EXPECT_FALSE(lit("Barrel")) << "the same ObjectID under another action is not the barrel";
    EXPECT_EQ(label(), "Selected: Delete");
}

// Delete leaves the tool at action 4, delivery 2. Grenade comes from an action other than 1, so
// the delivery drops to 0. Throw then sets action 1, delivery 1, and the next Grenade finds action
// 1 already there and leaves the delivery at 1, which the label adds after the bomb's name.
TEST_F(MenuEntriesTest, ABombKeepsItsDeliveryAndComesPlacedFromAnotherAction) {
    choose("Delete");  // leaves ActionID_2 at 2, which would make a bomb do nothing
    choose("Grenade");
    EXPECT_EQ(tool()->ActionID, 1);
    EXPECT_EQ(tool()->ActionID_2, 0) << "coming from a tool the bomb is placed";
    choose("Throw");
    choose("Grenade");
    EXPECT_EQ(tool()->ActionID_2, 1) << "a bomb chosen again keeps the throw";
    EXPECT_EQ(label(), "Selected: Grenade · Throw bomb");
}

// While the bombs tab is open the armed state is read from the tool, isArmed and the label; the
// Barrel's colour is checked once its own tab is back.
TEST_F(MenuEntriesTest, BrowsingATabKeepsTheArmedEntry) {
    choose("Barrel");
    on<ui_tabButton>("Tab_Bombs")->Choose();
    tw.step();
    EXPECT_EQ(on<Image>("Tab_Bombs")->color, on<ui_tabButton>("Tab_Bombs")->selectedColor);
    EXPECT_EQ(tool()->ActionID, 0) << "a look at the bombs leaves the barrel armed";
    EXPECT_EQ(tool()->ObjectID, 1);
    EXPECT_TRUE(on<ui_itemButton>("Barrel")->isArmed());
    EXPECT_EQ(label(), "Selected: Barrel") << "the top line still says what a tap does";
    on<ui_tabButton>("Tab_Props")->Choose();
    tw.step();
    EXPECT_TRUE(lit("Barrel"));
}

// This tab is bound to a table instead of a category lister. Page0 starts active and Page1
// inactive, and since find passes over inactive entities, the two lookups tell which page is open.
TEST_F(MenuEntriesTest, AnOptionsTableTabSwitchesThePageAndLightsUpWithoutDisarming) {
    auto* tab = on<ui_tabButton>("TableTab1");
    EXPECT_NE(on<Image>("TableTab1")->color, tab->selectedColor);
    tab->Choose();
    tw.step();
    EXPECT_TRUE(tw->scene().find("Page1"));
    EXPECT_FALSE(tw->scene().find("Page0"));
    EXPECT_EQ(on<Image>("TableTab1")->color, tab->selectedColor);
    EXPECT_EQ(tool()->ActionID, 0) << "the table's tabs refine the choice, they do not drop it";
}

TEST_F(MenuEntriesTest, ViewModeSwitchesTheToolOffAndBackWithItsChoice) {
    choose("Barrel");
    // The group starts inactive, so it has to be fetched with on(), which also sees hidden
    // entities.
    Entity& viewMode = on<ui_viewMode>("ViewMode")->entity();
    viewMode.setActive(true);
    tw.step();
    // The lookup through find still succeeds, so the tool's entity stays active and it is the
    // component that is switched off.
    EXPECT_FALSE(tool()->isActiveAndEnabled());
    EXPECT_EQ(label(), on<ui_selectionLabel>("Label")->viewText);
    viewMode.setActive(false);
    tw.step();
    EXPECT_TRUE(tool()->isActiveAndEnabled());
    EXPECT_EQ(tool()->ObjectID, 1);
}

// The sound component sits on the root while the tap lands on a child button that has none, so the
// click must come from the root noticing buttons below it.
TEST(ClickSoundTest, EveryButtonBelowTheMenuRootClicks) {
    TestWorld tw;
    std::string errors;
    ASSERT_TRUE(tw.loadSceneText(R"({"name": "Menu", "entities": [
      {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
      {"name": "Root", "components": [{"type": "Canvas"}, {"type": "AudioSource"},
         {"type": "ui_clickSound", "clip": "sounds/ui_click.wav"}],
       "children": [{"name": "Button", "components": [{"type": "RectTransform"},
         {"type": "Image"}, {"type": "Button"}]}]}]})",
                                 &errors))
        << errors;
    tw.step();
    // The button's RectTransform sets no values, and the test counts on its default place covering
    // the middle of the screen.
    tw->module<Input>()->scriptTap({tw->screenWidth() / 2.0f, tw->screenHeight() / 2.0f});
    tw.step(3);
    const auto& played = tw->module<Audio>()->recorded();
    // Fatal, because the next line reads the first playback; it also rules out a click sounding
    // twice.
    ASSERT_EQ(played.size(), 1u);
    EXPECT_NE(played[0].clip.find("ui_click"), std::string::npos);
}

}  // namespace
}  // namespace sb
