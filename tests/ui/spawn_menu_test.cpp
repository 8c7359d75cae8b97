/*
 * Exercises the spawn menu's components: game mode switch, hideable panels, category and page
 * listers, selection table and page stepper. Each test fills a component's public lists with plain
 * entities, steps one frame so that it can start up, then calls the button methods and compares
 * active flags, labels and log lines. The lists must be filled before that frame, because start-up
 * reads them to choose what to show and to count pages.
 */
#include <gtest/gtest.h>

#include "support/test_world.h"
#include "ui/Button_menu_activation.h"
#include "ui/ItemsList_next.h"
#include "ui/ui_GameMode_switch.h"
#include "ui/ui_Items_lister.h"
#include "ui/ui_category_lister.h"
#include "ui/ui_gamemode_hideable.h"
#include "ui/ui_spawn_menu.h"

namespace sb {
namespace {

using test::TestWorld;

class SpawnMenuTest : public ::testing::Test {
protected:
    // Makes n entities named by prefix and number. With allShown they all start active, so a
    // component must hide the surplus itself; without it only entry 0 is active, as in a list
    // already in order.
    std::vector<Ref<Entity>> panels(int n, const std::string& prefix, bool allShown = true) {
        std::vector<Ref<Entity>> out;
        for (int i = 0; i < n; ++i) {
            Entity* e = tw.create(prefix + std::to_string(i));
            e->setActive(allShown || i == 0);
            out.push_back(e);
        }
        return out;
    }
    // Reads each entry's own flag and follows every reference without a check, so the list must
    // not contain an empty entry.
    static std::vector<bool> shown(const std::vector<Ref<Entity>>& list) {
        std::vector<bool> out;
        for (auto& r : list)
            out.push_back(r->activeSelf());
        return out;
    }
    TestWorld tw;
};

TEST_F(SpawnMenuTest, GameModeSwitchStartsAtModeStartAndWrapsWithItsLogLine) {
    auto* sw = tw.create("switch")->addComponent<ui_GameMode_switch>();
    sw->GameModes_ui = panels(3, "mode");
    sw->mode_start = 2;
    // Start-up applies mode_start to the three panels, which were all shown until now.
    tw.step();
    EXPECT_EQ(sw->Get_currentGameMode(), 2);
    EXPECT_EQ(shown(sw->GameModes_ui), (std::vector<bool>{false, false, true}));
    // Mode 2 is the last of three, so this step wraps to 0 and writes the log line. The next one
    // goes from 0 to 1 and must not write it again.
    sw->Swith_GameMode();
    EXPECT_EQ(sw->Get_currentGameMode(), 0);
    EXPECT_EQ(shown(sw->GameModes_ui), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(tw.log().count("Значение current_mode сброшено на 0"), 1);
    sw->Swith_GameMode();
    EXPECT_EQ(sw->Get_currentGameMode(), 1);
    EXPECT_EQ(tw.log().count("Значение current_mode сброшено на 0"), 1) << "only a wrap writes it";
}

TEST_F(SpawnMenuTest, BadModeStartIsRepairedWithAWarning) {
    // 3 is the nearest wrong value, as it equals the number of modes while the last index is 2; 5
    // lies further out and -1 lies below the range.
    for (int bad : {5, 3, -1}) {
        SCOPED_TRACE(bad);
        // Drops the warning of the previous pass, which would otherwise satisfy the check for this
        // one.
        tw.log().clear();
        auto* sw = tw.create("switch")->addComponent<ui_GameMode_switch>();
        sw->GameModes_ui = panels(3, "mode");
        sw->mode_start = bad;
        tw.step();
        EXPECT_EQ(sw->Get_currentGameMode(), 0);
        EXPECT_EQ(sw->mode_start, 0);
        // Stops the test if the warning is absent, so the last log line read next is known to
        // exist.
        ASSERT_TRUE(tw.log().contains("Значение mode_start задано неверно и сброшено на 0"));
        EXPECT_EQ(tw.log().lines().back().level, LogLevel::Warning);
    }
}

TEST_F(SpawnMenuTest, HideTogglesAndASecondHideRestores) {
    auto* sw = tw.create("switch")->addComponent<ui_GameMode_switch>();
    sw->GameModes_ui = panels(2, "mode");
    auto* hideable = tw.create("h")->addComponent<ui_gamemode_hideable>();
    hideable->GameMode_switcher = sw;
    hideable->hideable = panels(2, "body");
    auto* menu = tw.create("menu")->addComponent<ui_spawn_menu>();
    menu->hideable = tw.create("menuBody");
    tw.step();
    // The switch is in mode 0, so only entry 0 of the bodies goes dark and entry 1 keeps its
    // state. The second call brings entry 0 back.
    hideable->hide();
    EXPECT_EQ(shown(hideable->hideable), (std::vector<bool>{false, true}))
        << "only the current mode's panel";
    hideable->hide();
    EXPECT_EQ(shown(hideable->hideable), (std::vector<bool>{true, true}));
    menu->hide();
    EXPECT_FALSE(menu->hideable->activeSelf());
    menu->hide();
    EXPECT_TRUE(menu->hideable->activeSelf());
}

TEST_F(SpawnMenuTest, CategoryListerShowsExactlyOne) {
    auto* lister = tw.create("cats")->addComponent<ui_category_lister>();
    lister->categories = panels(4, "cat");
    tw.step();
    EXPECT_EQ(shown(lister->categories), (std::vector<bool>{true, false, false, false}));
    lister->cat_switch(2);
    EXPECT_EQ(shown(lister->categories), (std::vector<bool>{false, false, true, false}));
    lister->cat_switch(2);
    EXPECT_EQ(shown(lister->categories), (std::vector<bool>{false, false, true, false}))
        << "same one stays shown";
    lister->cat_switch(9);
    EXPECT_EQ(shown(lister->categories), (std::vector<bool>{false, false, true, false}))
        << "outside: nothing";
    // An entry left empty in the scene is still a category: the old one goes, nothing shows.
    lister->categories[1].reset();
    lister->cat_switch(1);
    EXPECT_EQ(lister->cat_current, 1);
    EXPECT_FALSE(lister->categories[2]->activeSelf());
    // The category being left is now the empty entry 1, so there is nothing to hide, and the new
    // one must still appear.
    lister->cat_switch(3);
    // Only entry 3 is passed, because shown() would follow the empty entry 1 of the full list.
    EXPECT_EQ(shown({lister->categories[3]}), (std::vector<bool>{true}));
    // This line comes from the earlier cat_switch(9), which changed nothing on screen but had to
    // be logged.
    EXPECT_TRUE(
        tw.log().contains("ui_category_lister.categories: index 9 is outside the list of 4"));
}

TEST_F(SpawnMenuTest, ItemPagesLabelAndWrapBothWays) {
    Entity* host = tw.create("lister");
    auto* lister = host->addComponent<ui_Items_lister>();
    lister->pages = panels(3, "page", false);
    lister->pageNum = tw.create("label")->addComponent<Text>();
    tw.step();
    auto label = [&] { return lister->pageNum->text; };
    // The label counts from one while the stored page counts from zero, so page 0 of three reads
    // "1/3".
    EXPECT_EQ(label(), "1/3");
    std::vector<std::string> forward;
    for (int i = 0; i < 3; ++i) {
        lister->turnPage_next();
        forward.push_back(label());
    }
    EXPECT_EQ(forward, (std::vector<std::string>{"2/3", "3/3", "1/3"}));
    EXPECT_EQ(shown(lister->pages), (std::vector<bool>{true, false, false}));
    std::vector<std::string> back;
    for (int i = 0; i < 3; ++i) {
        lister->turnPage_Prev();
        back.push_back(label());
    }
    EXPECT_EQ(back, (std::vector<std::string>{"3/3", "2/3", "1/3"}));
    // One step back from the first page lands on the last, entry 2. This checks the pages
    // themselves, where the loop above read only the label.
    lister->turnPage_Prev();
    EXPECT_EQ(shown(lister->pages), (std::vector<bool>{false, false, true}));
}

TEST_F(SpawnMenuTest, SinglePageDisablesTheButtonsAndNoPageIsAnError) {
    auto* one = tw.create("one")->addComponent<ui_Items_lister>();
    one->pages = panels(1, "only");
    one->pageNum = tw.create("label")->addComponent<Text>();
    one->btn_nextP = tw.create("next")->addComponent<Button>();
    one->btn_prevP = tw.create("prev")->addComponent<Button>();
    // A lister with a label but neither pages nor buttons: start-up must log the error and leave
    // the label text as it was.
    auto* none = tw.create("none")->addComponent<ui_Items_lister>();
    none->pageNum = tw.create("label2")->addComponent<Text>();
    none->pageNum->text = "unchanged";
    tw.step();
    EXPECT_EQ(one->pageNum->text, "1/1");
    EXPECT_FALSE(one->btn_nextP->interactable);
    EXPECT_FALSE(one->btn_prevP->interactable);
    EXPECT_TRUE(tw.log().contains("Не найдено ни одной страницы!"));
    EXPECT_EQ(none->pageNum->text, "unchanged");
    // Turning pages in an empty list has nowhere to go, so both directions must leave the index at
    // 0.
    none->turnPage_next();
    none->turnPage_Prev();
    EXPECT_EQ(none->page_current, 0);
}

TEST_F(SpawnMenuTest, SelectionTableTogglesAndRemembersTabsEvenWhileClosed) {
    // The chosen tab is kept in this separate component and not only in the table, which lets it
    // be recorded while the table is closed.
    auto* memory = tw.create("settings")->addComponent<local_scSettings>();
    auto* table = tw.create("tableButton")->addComponent<Button_menu_activation>();
    table->localSet = memory;
    table->selectPlane = tw.create("table");
    table->selectPlane->setActive(false);
    table->Buttons_to_manipulate = panels(2, "covered");
    table->SelectPlanes = panels(3, "tab", false);
    // The helper leaves entry 0 shown, so it is hidden here to start with no tab page open.
    table->SelectPlanes[0]->setActive(false);
    table->selectTableNames = {"Props", "Bombs", "Tools"};
    table->selTableName = tw.create("title")->addComponent<Text>();
    tw.step();

    // Closed table: switching tabs still records the tab, shows its page and sets the title.
    table->SelectPlane_ReActNum(2);
    EXPECT_EQ(memory->vkladkaNum, 2);
    EXPECT_EQ(table->currActionID, 2);
    EXPECT_TRUE(table->SelectPlanes[2]->activeSelf());
    EXPECT_EQ(table->selTableName->text, "Tools");

    // A tab whose page is an empty entry: the open page is hidden, the tab is recorded.
    table->SelectPlanes[1].reset();
    table->SelectPlane_ReActNum(1);
    EXPECT_EQ(memory->vkladkaNum, 1);
    EXPECT_FALSE(table->SelectPlanes[2]->activeSelf());
    EXPECT_EQ(table->selTableName->text, "Bombs");
    // Returns to tab 2 by way of the empty entry, so the steps below have a real page to show and
    // hide.
    table->SelectPlane_ReActNum(2);

    table->Activate();
    EXPECT_TRUE(table->selectPlane->activeSelf());
    EXPECT_EQ(shown(table->Buttons_to_manipulate), (std::vector<bool>{false, false}));
    // Hides the open page but does not forget the tab, as the next call brings page 2 back.
    table->List_secondSel_next();
    EXPECT_FALSE(table->SelectPlanes[2]->activeSelf());
    table->SelectPlane_ActNum();
    EXPECT_TRUE(table->SelectPlanes[2]->activeSelf()) << "open table shows the remembered tab";
    table->Activate();
    EXPECT_EQ(shown(table->Buttons_to_manipulate), (std::vector<bool>{true, true}));
    // Page 2 is still active from before, so it is hidden by hand; otherwise the check below could
    // not tell whether SelectPlane_ActNum had shown it.
    table->SelectPlanes[2]->setActive(false);
    table->SelectPlane_ActNum();
    EXPECT_FALSE(table->SelectPlanes[2]->activeSelf()) << "closed table: nothing shown";
}

TEST_F(SpawnMenuTest, PageStepperTestsTheArgumentAndStepsTheStoredPage) {
    auto* stepper = tw.create("stepper")->addComponent<ItemsList_next>();
    stepper->pagesList = panels(3, "p");
    tw.step();
    // The count is taken from the list during the frame above; the wrap to the last page depends
    // on it.
    EXPECT_EQ(stepper->pageCount, 3);
    stepper->pageNum_current = 1;
    // The argument only decides whether to wrap; the step itself starts from the stored page. Here
    // 0 is not the last page, so the stored 1 becomes 2. Stepping from the argument would have
    // given 1.
    stepper->Return_nextPage(0, true);
    EXPECT_EQ(stepper->pageNum_current, 2);
    // The argument 2 is the last of three pages, so going forward wraps to 0. Below, the argument
    // 0 going back wraps to 2, and the argument 2 going back moves the stored 2 to 1.
    stepper->Return_nextPage(2, true);
    EXPECT_EQ(stepper->pageNum_current, 0);
    stepper->Return_nextPage(0, false);
    EXPECT_EQ(stepper->pageNum_current, 2);
    stepper->Return_nextPage(2, false);
    EXPECT_EQ(stepper->pageNum_current, 1);
}

}  // namespace
}  // namespace sb
