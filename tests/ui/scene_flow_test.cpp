/*
 * Drives the menu, pause, map loading and privacy button components in a test world, frame by
 * frame. One fixture writes a small set of scene files; its tests load a scene, attach the
 * components they need, call button methods or send keys, then step frames and read the scene
 * name, time scale and active flags. A second fixture builds on it with a map loader, its panel,
 * failure notice and previews. Time scale, ad flags and the chosen map are reached through static
 * members, so they outlive a scene change and the tests set or check them on purpose. The privacy
 * test uses a bare world whose opener only records its arguments.
 */
#include <gtest/gtest.h>

#include "game_types.h"
#include "platform/app/application.h"
#include "platform/input/input.h"
#include "platform/physics/rigid_body.h"
#include "state/globalAdsStatus.h"
#include "state/staticSettingsHolder.h"
#include "support/test_world.h"
#include "ui/Button_closeTab.h"
#include "ui/Button_settings_activation.h"
#include "ui/Loader_map.h"
#include "ui/MenuManager.h"
#include "ui/backToMainMenu.h"
#include "ui/loadMainMenuFromIntro.h"
#include "ui/openURL_privacy.h"
#include "ui/pauseGame.h"
#include "ui/zaplatka_timescale0.h"

namespace sb {
namespace {

using test::TestWorld;

// The scene list of a small game: an intro with its timer, a menu, maps 2 to 5 (scene 3 is
// broken on purpose), each map a crate over a floor and a few templates to read.
class SceneFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        tw.writeAsset("templates/a.json", R"({"name": "A"})");
        tw.writeAsset("templates/b.json", R"({"name": "B"})");
        tw.writeAsset("templates/c.json", R"({"name": "C"})");
        tw.writeAsset("scenes/00_Intro.json", R"({"name": "Intro", "entities": [
            {"name": "IntroTimer", "components": [{"type": "loadMainMenuFromIntro"}]}]})");
        tw.writeAsset("scenes/01_Menu.json", R"({"name": "Menu", "entities": [{"name": "Menu"}]})");
        // The number in the file name is the index that load() and LoadLevelAs() take, so
        // 02_Map.json is scene 2. Index 3 is left out here because the broken scene takes it.
        for (int i : {2, 4, 5})
            tw.writeAsset("scenes/0" + std::to_string(i) + "_Map.json", mapScene(i));
        // This is valid JSON with a misspelled key, so the scene is listed under index 3 but fails
        // when its entities are read. That differs from index 9, which has no scene at all.
        tw.writeAsset("scenes/03_Broken.json", R"({"name": "Broken", "entities": [{"nmae": 1}]})");
        // The flag is static and would carry over from one test to the next, so it is cleared both
        // before and after each test.
        globalAdsStatus::isAdWasShown = false;
    }
    void TearDown() override { globalAdsStatus::isAdWasShown = false; }

    // The three templates give an asynchronous load separate pieces of work, which the progress
    // test needs to see the bar move. The floor is 1 high and centred at -0.5, so its top lies at
    // height 0, and the crate starts at 5 with room to fall.
    static std::string mapScene(int i) {
        return R"({"name": "Map)" + std::to_string(i) + R"(", "entities": [
            {"name": "Floor", "transform": {"position": [0, -0.5, 0], "scale": [20, 1, 20]},
             "components": [{"type": "BoxCollider"}]},
            {"name": "Crate", "transform": {"position": [0, 5, 0]},
             "components": [{"type": "RigidBody"}, {"type": "BoxCollider"}]},
            {"template": "templates/a.json"}, {"template": "templates/b.json"},
            {"template": "templates/c.json"}]})";
    }

    // Loads a scene at once and runs one frame in it. That frame counts towards any timer in the
    // scene, so tests with exact frame counts must add it. A failed assertion here leaves only
    // this helper, not the test that called it.
    void load(int index) {
        ASSERT_TRUE(tw->loadScene(index));
        tw.step();
    }
    // Yields the scene's file name without its extension, such as "02_Map", and not the "name"
    // value inside the JSON, which would be "Map2".
    std::string sceneName() { return tw->scene().name(); }
    Input& input() { return *tw->module<Input>(); }
    // Holds the key down for one frame and releases it for another, so two frames of time pass
    // with each press.
    void press(Key k) {
        input().keyEvent(k, true);
        tw.step();
        input().keyEvent(k, false);
        tw.step();
    }

    TestWorld tw;
};

TEST_F(SceneFlowTest, OpenMenuShowsOneScreenAndIgnoresOtherIndices) {
    auto* menu = tw.create("Menu")->addComponent<MenuManager>();
    // Pointers to the component's own lists, in the order of the Open_Menu indices: filling a list
    // through them fills the menu itself.
    std::vector<std::vector<Ref<Entity>>*> screens = {&menu->menu_main, &menu->menu_about,
                                                      &menu->menu_settings, &menu->menu_selectMap};
    for (size_t s = 0; s < screens.size(); ++s)
        for (int k = 0; k < 2; ++k)
            screens[s]->push_back(
                tw.create("screen" + std::to_string(s) + "_" + std::to_string(k)));
    // A back button that stands on the about and the settings screen.
    Entity* shared = tw.create("sharedBack");
    menu->menu_about.push_back(shared);
    menu->menu_settings.push_back(shared);

    auto shownScreens = [&] {
        std::vector<bool> out;
        for (auto* s : screens)
            out.push_back((*s)[0]->activeSelf() && (*s)[1]->activeSelf());
        return out;
    };
    for (int index = 0; index < 4; ++index) {
        SCOPED_TRACE(index);
        menu->Open_Menu(index);
        std::vector<bool> want(4, false);
        want[index] = true;
        EXPECT_EQ(shownScreens(), want);
        // The shared button is in lists 1 and 2. Opening screen 1 must leave it on although list 2
        // is being hidden, so hiding list 2 after showing list 1 would fail here.
        EXPECT_EQ(shared->activeSelf(), index == 1 || index == 2);
    }
    menu->Open_Menu(3);
    menu->Open_Menu(0);
    EXPECT_EQ(shownScreens(), (std::vector<bool>{true, false, false, false}));
    // The indices just below and just past the four screens, and one further out, must leave
    // screen 0 open instead of hiding everything.
    for (int bad : {-1, 4, 7}) {
        menu->Open_Menu(bad);
        EXPECT_EQ(shownScreens(), (std::vector<bool>{true, false, false, false})) << bad;
    }
}

TEST_F(SceneFlowTest, IntroLoadsTheMenuOnceMoreThanTenSecondsOfGameTimePassed) {
    load(0);
    // With the frame that load() ran, 599 frames have passed. At sixty frames a second that is
    // 9.98 s, just short of the limit; four more make 603 frames, or 10.05 s. A change to the
    // frame length or to load() shifts both counts.
    tw.step(598);
    EXPECT_EQ(sceneName(), "00_Intro");
    tw.step(4);
    EXPECT_EQ(sceneName(), "01_Menu");
}

TEST_F(SceneFlowTest, SettingsWindowAndPauseStopPhysicsAndGameTimeUntilClosed) {
    load(2);
    auto* controls = tw.create("Controls");
    auto* open = controls->addComponent<Button_settings_activation>();
    auto* close = controls->addComponent<Button_closeTab>();
    auto* pause = controls->addComponent<pauseGame>();
    auto* timer = controls->addComponent<loadMainMenuFromIntro>();
    // The intro timer serves here as a plain countdown. A value of 1000 keeps it from reaching
    // zero and replacing the scene in the middle of the test.
    timer->timerVal = 1000.0f;
    Entity* window = tw.create("Window");
    window->setActive(false);
    open->settings_window = window;
    close->SettingsTab = window;
    auto* crate = tw->scene().find("Crate")->getComponent<RigidBody>();
    // Sets the crate falling before the first stop. Only 26 frames run with time on: one in
    // load(), these five and ten after each resume. That must stay short enough for the crate to
    // be in the air at the last check.
    tw.step(5);

    struct Case {
        const char* what;
        std::function<void()> stop, resume;
    };
    // Both ways of stopping time go through the same checks. The second case starts from the state
    // the first left behind, so a resume that did not restore time would also spoil the pause
    // case.
    const Case cases[] = {
        {"settings window", [&] { open->Button_activate_settings_window(); },
         [&] { close->CloseTab(); }},
        {"pause", [&] { pause->PauseG(true); }, [&] { pause->PauseG(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.stop();
        EXPECT_EQ(Time::timeScale(), 0.0f);
        // Read after the stop and before the next frame, so the comparisons below can ask for
        // exact equality: nothing at all may move in thirty frames.
        float y = crate->entity().transform().position().y;
        float left = timer->timerVal;
        tw.step(30);
        EXPECT_EQ(crate->entity().transform().position().y, y) << "physics stands still";
        EXPECT_EQ(timer->timerVal, left) << "countdowns stand still";
        c.resume();
        EXPECT_EQ(Time::timeScale(), 1.0f);
        tw.step(10);
        EXPECT_LT(crate->entity().transform().position().y, y) << "the crate falls again";
        EXPECT_LT(timer->timerVal, left);
    }
    EXPECT_FALSE(window->activeSelf()) << "CloseTab hides the window again";
}

TEST_F(SceneFlowTest, BackToMainMenuFromAPausedWindowArrivesWithTimeRunning) {
    for (bool adOpened : {false, true}) {
        SCOPED_TRACE(adOpened);
        load(2);
        // Set after load(2), so that the value under test is the one in force when the menu scene
        // arrives.
        globalAdsStatus::isAdWasShown = adOpened;
        // Starts each pass with the SDK marked as initialised. The status then ends as false when
        // no ad was opened, because the menu starts over, and stays true when one was.
        globalAdsStatus::Set_AdApp_Initialized();
        auto* controls = tw.create("Controls");
        auto* open = controls->addComponent<Button_settings_activation>();
        auto* back = controls->addComponent<Button_closeTab>();
        open->Button_activate_settings_window();
        back->BackToMainMenu();
        // The menu is checked only after a frame has run, as the button's request need not have
        // replaced the scene by the time the call returns.
        tw.step();
        EXPECT_EQ(sceneName(), "01_Menu");
        EXPECT_EQ(Time::timeScale(), 1.0f);
        // The menu initialises the SDK again unless an interstitial already opened.
        EXPECT_EQ(globalAdsStatus::GetAdApp_Status(), adOpened);
    }
}

// Leaving a map by key while game time is stopped must not leave the next scene frozen:
// the intro's timer has to run down to the menu.
TEST_F(SceneFlowTest, CancelAndRestartWhilePausedNeverCarryStoppedTimeOnward) {
    struct Case {
        Key key;
        const char* arrives;
    };
    // The restart key has to come last: it leaves the intro scene loaded, and the timer check
    // after the loop depends on that.
    for (const Case c :
         {Case{Key::Escape, "01_Menu"}, Case{Key::Back, "01_Menu"}, Case{Key::R, "00_Intro"}}) {
        SCOPED_TRACE(c.arrives);
        load(2);
        tw.create("Controls")->addComponent<backToMainMenu>();
        // Gives the new component one frame with time running, so that only the key press itself
        // happens while time is stopped.
        tw.step();
        Time::setTimeScale(0.0f);
        press(c.key);
        EXPECT_EQ(sceneName(), c.arrives);
        EXPECT_EQ(Time::timeScale(), 1.0f);
    }
    // The R press left the intro running. Its timer needs more than ten seconds, so 10.2 s is
    // enough, but only if the time scale really went back to 1.
    tw.seconds(10.2f);
    EXPECT_EQ(sceneName(), "01_Menu") << "the intro's timer ran";
}

TEST_F(SceneFlowTest, TimeFixSetsTimeScaleOneAfterTwoSecondsOfGameTime) {
    load(2);
    Time::setTimeScale(0.5f);
    tw.create("Fix")->addComponent<zaplatka_timescale0>();
    tw.step();
    // The line is logged when the component starts, in its first frame, and must appear once.
    EXPECT_EQ(tw.log().count("СТАРТОВАЛ ФИКС ВО ВРЕМЕНИ"), 1);
    tw.seconds(3.5f);  // 1.75 s of game time
    EXPECT_EQ(Time::timeScale(), 0.5f);
    // Another 0.7 s at half speed adds 0.35 s of game time: 1.75 + 0.35 = 2.10, past the
    // two-second mark. Counted in real time, the fix would already have fired during the 3.5 s
    // above.
    tw.seconds(0.7f);
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

// Adds a map loader to the menu scene. The raw pointers belong to entities set up for that scene,
// so tests read them while the menu is still loaded and check the scene name once a map has
// arrived.
class MapLoaderTest : public SceneFlowTest {
protected:
    void SetUp() override {
        // The base must run first because it writes the scene files that load(1) reads.
        SceneFlowTest::SetUp();
        load(1);
        Entity* menu = tw->scene().find("Menu");
        loader = menu->addComponent<Loader_map>();
        panel = tw.create("LoadingPanel");
        notice = tw.create("LoadFailed");
        loader->loadingPanel = panel;
        loader->loadFailedNotice = notice;
        // Preview i belongs to scene i + 2, since maps start at index 2: scene 2 uses entry 0 and
        // scene 4 uses entry 2.
        for (int i = 0; i < 3; ++i) {
            Entity* p = tw.create("Preview" + std::to_string(i + 2));
            p->setActive(false);
            loader->mapPreviews.push_back(p);
        }
        panel->setActive(false);
        notice->setActive(false);
        // The chosen map is static and may hold a value from an earlier test. Zero lets the
        // failure test tell an index that was refused from one that was recorded.
        staticSettingsHolder::map_selected = 0;
        tw.step();
    }
    void TearDown() override {
        staticSettingsHolder::map_selected = 0;
        SceneFlowTest::TearDown();
    }
    std::vector<bool> previews() const {
        std::vector<bool> out;
        for (auto& p : loader->mapPreviews)
            out.push_back(p->activeSelf());
        return out;
    }

    Loader_map* loader = nullptr;
    Entity* panel = nullptr;
    Entity* notice = nullptr;
};

TEST_F(MapLoaderTest, ChosenMapLoadsBehindThePanelWithItsPreviewAndARisingBar) {
    loader->LoadLevelAs(2);
    EXPECT_EQ(staticSettingsHolder::map_selected, 2);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(previews(), (std::vector<bool>{true, false, false}));
    std::vector<float> seen;
    // The scene name is tested before the loader is used, because the loader sits on the menu
    // scene's own entity. The limit of 20 frames ends the loop even if the load never finishes.
    for (int f = 0; f < 20 && sceneName() == "01_Menu"; ++f) {
        seen.push_back(loader->progress());
        loader->LoadLevelAs(4);  // a second tap while loading changes nothing
        tw.step();
    }
    EXPECT_EQ(sceneName(), "02_Map");
    EXPECT_EQ(staticSettingsHolder::map_selected, 2);
    // Listing, three templates one a frame, the build: the bar moves in steps, never back.
    ASSERT_GE(seen.size(), 5u);
    EXPECT_EQ(seen.front(), 0.0f);
    // Each reading must be strictly higher than the one before, so a frame without progress fails
    // as well as a step back.
    for (size_t i = 1; i < seen.size(); ++i)
        EXPECT_GT(seen[i], seen[i - 1]) << "frame " << i;
    // The last reading was taken with the menu still up, so the bar must not claim to be full
    // before the map arrives.
    EXPECT_LT(seen.back(), 1.0f);
}

TEST_F(MapLoaderTest, AsynchronousLoadReportsDoneAtFullProgress) {
    // The returned operation is read after the scene has been replaced, so its result must outlive
    // the menu that was loaded when it began.
    auto op = tw->loadSceneAsync(4);
    for (int f = 0; f < 20 && !op->isDone; ++f)
        tw.step();
    EXPECT_TRUE(op->isDone);
    EXPECT_FALSE(op->failed);
    EXPECT_EQ(op->progress, 1.0f);
    EXPECT_EQ(sceneName(), "04_Map");
}

TEST_F(MapLoaderTest, PreviewFollowsTheSceneIndexAndScenesWithoutOneStillLoad) {
    struct Case {
        int index;
        std::vector<bool> previews;
        const char* arrives;
    };
    // With entry = index - 2, scene 4 gives entry 2, scene 5 gives 3, past the list of three, and
    // scene 0 gives -2, before it. Both misses show no preview, but the panel still appears and
    // the scene still loads.
    const Case cases[] = {
        {4, {false, false, true}, "04_Map"},
        {5, {false, false, false}, "05_Map"},  // past the list of previews
        {0, {false, false, false}, "00_Intro"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        // Each case leaves the menu for another scene, so the fixture is rebuilt by hand. This
        // loads the menu again and renews the loader, panel and preview pointers; without it they
        // would refer to the scene just left.
        TearDown();
        SetUp();
        loader->LoadLevelAs(c.index);
        EXPECT_TRUE(panel->activeSelf());
        EXPECT_EQ(previews(), c.previews);
        tw.step(10);
        EXPECT_EQ(sceneName(), c.arrives);
    }
}

TEST_F(MapLoaderTest, AMapThatIsMissingOrBrokenLeavesTheMenuUsable) {
    struct Case {
        int index;
        const char* logged;
        int mapSelected;
    };
    // The order matters for the last column. Index 9 is refused before it is stored, so the value
    // stays 0; index 3 exists and is stored before its load fails. Run the other way round, index
    // 9 would find 3 there.
    for (const Case c :
         {Case{9, "Loader_map: no scene with index 9", 0}, Case{3, "could not be loaded", 3}}) {
        SCOPED_TRACE(c.index);
        tw.log().clear();
        loader->LoadLevelAs(c.index);
        tw.step(10);
        EXPECT_EQ(sceneName(), "01_Menu");
        EXPECT_FALSE(panel->activeSelf());
        EXPECT_EQ(previews(), (std::vector<bool>{false, false, false}));
        EXPECT_TRUE(notice->activeSelf()) << "the menu says so";
        EXPECT_TRUE(tw.log().contains(c.logged)) << tw.log().dump();
        EXPECT_EQ(staticSettingsHolder::map_selected, c.mapSelected);
        // Hidden again so that the second failure has to show the notice itself.
        notice->setActive(false);
    }
    loader->LoadLevelAs(2);
    tw.step(10);
    EXPECT_EQ(sceneName(), "02_Map") << "a good map still loads afterwards";
}

// The privacy button hands its address to the platform as one argument of the desktop's
// opener, and only a plain web address at that.
TEST(PrivacyButtonTest, OpensOnlyWebAddressesAndNeverThroughAShell) {
    registerAllComponentTypes();
    LogCapture log;
    std::vector<std::vector<std::string>> launched;
    World world;
    // Stands in for the desktop launcher: it records the arguments and reports success, so no
    // browser opens during the test.
    world.addModule<Application>("", [&](const std::vector<std::string>& argv) {
        launched.push_back(argv);
        return true;
    });
    auto* button = world.createEntity("Privacy")->addComponent<openURL_privacy>();
    struct Case {
        const char* url;
        bool opens;
    };
    const Case cases[] = {
        {"https://example.com/sandbox/privacy", true},
        {"http://example.com/privacy?lang=ru", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        // Shell syntax reaches the opener as plain text inside its one argument.
        {"https://example.com/$(reboot)", true},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        launched.clear();
        button->URL = c.url;
        button->openURL();
        if (c.opens) {
            // Has to stop the test on failure, since the next line reads the first entry.
            ASSERT_EQ(launched.size(), 1u);
            // Compares the whole argument list: the opener's name, then the address unchanged as
            // one single entry.
            EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", c.url}));
        } else {
            EXPECT_TRUE(launched.empty());
        }
    }
}

}  // namespace
}  // namespace sb
