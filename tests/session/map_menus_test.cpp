#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "camera/FBasic_FreeCameraBehaviour_edited_android.h"
#include "camera/FixedTouchField.h"
#include "camera/freeCam_limiter.h"
#include "interaction/itemSpawner.h"
#include "interaction/itemSpawner_v2.h"
#include "interaction/tool_grab.h"
#include "platform/data/scene_list.h"
#include "platform/input/haptics.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/camera.h"
#include "platform/scene/template.h"
#include "platform/scene/world.h"
#include "platform/ui/button.h"
#include "platform/ui/joystick.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_module.h"
#include "support/locale_guard.h"
#include "support/test_world.h"
#include "ui/Switch_Sound.h"
#include "ui/lg_currentLang.h"
#include "ui/ui_Items_lister.h"
#include "ui/ui_category_lister.h"
#include "ui/ui_grabButton.h"
#include "ui/ui_itemButton.h"
#include "ui/ui_selectionLabel.h"
#include "ui/ui_tabButton.h"

namespace sb {
namespace {

using test::LocaleGuard;
using test::TestWorld;

// The maps of the build's scene list.
std::vector<int> mapScenes() {
    TestWorld tw{TestWorld::gameAssets()};
    std::vector<int> maps;
    for (int i = 2; tw->sceneList().byIndex(i); ++i)
        maps.push_back(i);
    return maps;
}

template <class T>
std::vector<T*> all(World& w) {
    std::vector<T*> out;
    for (Component* c : w.componentsOfType(typeInfoOf<T>()))
        if (!c->isDestroyed()) out.push_back(static_cast<T*>(c));
    return out;
}

bool isWithin(const Entity* e, const Entity* ancestor) {
    for (; e; e = e->parent())
        if (e == ancestor) return true;
    return false;
}

// A map played as a player plays it: taps on the screen points of its buttons and of its
// ground, with real physics. The map's ads are put away so no interstitial stops the game.
class MapPlay : public ::testing::Test {
protected:
    TestWorld tw{TestWorld::gameAssets()};

    void TearDown() override { lg_currentLang::langID = 0; }

    void open(int sceneIndex) {
        const SceneEntry* entry = tw->sceneList().byIndex(sceneIndex);
        ASSERT_TRUE(entry);
        std::string error;
        ASSERT_TRUE(tw->loadSceneNow(entry->file, &error, entry->index)) << error;
        tw.step(2);
        if (Entity* ads = tw->scene().find("MapAds")) ads->setActive(false);
        tw.step(2);
    }
    Input& input() { return *tw->module<Input>(); }
    UiModule& ui() { return *tw->module<UiModule>(); }

    // Where the element is shown; false when it is not laid out (hidden).
    bool rectOf(const Entity* e, Rect& out) {
        for (const UiElement& el : ui().layout(tw.world()))
            if (el.entity == e) {
                out = el.rect;
                return true;
            }
        return false;
    }
    void tap(Vector2 at) {
        input().scriptTap(at);
        tw.step(3);
    }
    void tapElement(const Entity& e) {
        Rect r;
        ASSERT_TRUE(rectOf(&e, r)) << e.name() << " is not shown";
        tap(r.center());
    }

    // A screen point over the touch field (no control there) whose ray meets static ground.
    bool groundPoint(Vector2& out) {
        Camera* cam = Camera::main(tw.world());
        if (!cam) return false;
        const float w = static_cast<float>(tw->screenWidth());
        const float h = static_cast<float>(tw->screenHeight());
        for (float fy : {0.45f, 0.35f, 0.55f, 0.25f, 0.65f})
            for (float fx : {0.55f, 0.45f, 0.65f, 0.35f, 0.75f}) {
                Vector2 p{fx * w, fy * h};
                Entity* top = ui().hitTest(tw.world(), p);
                if (top && !top->getComponent<FixedTouchField>()) continue;
                RaycastHit hit;
                if (!Physics::raycast(tw.world(), cam->screenPointToRay(p), 200.0f, hit)) continue;
                if (hit.rigidbody || hit.normal.y < 0.7f) continue;
                out = p;
                return true;
            }
        return false;
    }

    // Shows the entry's category and page by taps on the tab and the page arrow.
    void reveal(const Entity& entry) {
        for (ui_category_lister* lister : all<ui_category_lister>(tw.world()))
            for (int i = 0; i < static_cast<int>(lister->categories.size()); ++i) {
                const Entity* category = lister->categories[i].get();
                if (!category || !isWithin(&entry, category) || lister->cat_current == i) continue;
                for (ui_tabButton* tab : all<ui_tabButton>(tw.world()))
                    if (tab->lister.get() == lister && tab->index == i) tapElement(tab->entity());
            }
        for (ui_Items_lister* pages : all<ui_Items_lister>(tw.world()))
            for (const Ref<Entity>& page : pages->pages)
                if (page.get() && isWithin(&entry, page.get()))
                    for (int turns = 0; !page->activeInHierarchy() && turns < 8; ++turns)
                        if (Button* next = pages->btn_nextP.get()) tapElement(next->entity());
    }

    // Arms the menu entry of that name by taps on its tab, its page and itself.
    Entity* arm(const std::string& entryName) {
        for (ui_itemButton* b : all<ui_itemButton>(tw.world()))
            if (b->entity().name() == entryName) {
                reveal(b->entity());
                tapElement(b->entity());
                return &b->entity();
            }
        ADD_FAILURE() << "no menu entry " << entryName;
        return nullptr;
    }

    // The template a tap should create with this entry armed; nullptr for no catalogue entry.
    const Template* catalogueTemplate(const ui_itemButton& b) {
        if (b.objectID < 0) return nullptr;
        if (itemSpawner_v2* tool = findSpawner(tw.world())) {
            const std::vector<Asset<Template>>* list = nullptr;
            switch (b.actionID) {
                case 0:
                    list = &tool->itToSpawn_props;
                    break;
                case 1:
                case 6:
                    list = &tool->itToSpawn_bombs;
                    break;
                case 2:
                    list = &tool->itToSpawn_ragdolls;
                    break;
                case 3:
                    list = &tool->itToSpawn_special;
                    break;
                case 5:
                    list = &tool->itToSpawn_structures;
                    break;
                default:
                    return nullptr;
            }
            if (b.objectID >= static_cast<int>(list->size())) return nullptr;
            return (*list)[static_cast<size_t>(b.objectID)].get();
        }
        if (itemSpawner* old = firstGenerationTool(tw.world())) {
            if (b.actionID != 0 || b.objectID >= static_cast<int>(old->itemsToSpawn.size()))
                return nullptr;
            return old->itemsToSpawn[static_cast<size_t>(b.objectID)].get();
        }
        return nullptr;
    }

    std::set<const Entity*> named(const std::string& name) {
        std::set<const Entity*> out;
        tw->scene().forEachEntity([&](Entity& e) {
            if (e.name() == name && !e.isDestroyed()) out.insert(&e);
        });
        return out;
    }
    float cameraYaw() { return Camera::main(tw.world())->entity().transform().eulerAngles().y; }
};

// Every entry of every map's menu, tapped and then followed by a tap on the ground, creates
// its catalogue's object on that map. The new objects go again before the next entry, so a
// black hole or a blast cannot take the next one.
TEST_F(MapPlay, EveryCatalogueEntryOfEveryMapSpawnsItsObjectByTaps) {
    for (int map : mapScenes()) {
        open(map);
        ASSERT_FALSE(HasFatalFailure());
        // Entries that pick an object of a catalogue (not a tool, a delivery or a look).
        std::vector<ui_itemButton*> entries;
        for (ui_itemButton* b : all<ui_itemButton>(tw.world()))
            if (b->objectID >= 0) entries.push_back(b);
        ASSERT_GE(entries.size(), 8u) << "map " << map;
        int spawned = 0;
        for (ui_itemButton* entry : entries) {
            SCOPED_TRACE(testing::Message() << "map " << map << ", " << entry->entity().name());
            const Template* expected = catalogueTemplate(*entry);
            if (!expected || !expected->root()) {
                ADD_FAILURE() << "the map's tool has no catalogue entry for this button";
                continue;
            }
            std::string name = expected->root()->name();
            reveal(entry->entity());
            tapElement(entry->entity());
            ASSERT_TRUE(entry->isArmed() || !findSpawner(tw.world()));
            Vector2 ground;
            ASSERT_TRUE(groundPoint(ground));
            std::set<const Entity*> before = named(name);
            tap(ground);
            std::vector<Entity*> fresh;
            for (int frame = 0; frame < 20 && fresh.empty(); ++frame) {
                tw->scene().forEachEntity([&](Entity& e) {
                    if (e.name() == name && !e.isDestroyed() && !before.count(&e))
                        fresh.push_back(&e);
                });
                if (fresh.empty()) tw.step();
            }
            EXPECT_EQ(fresh.size(), 1u) << "a " << name << " from one tap";
            ++spawned;
            for (Entity* e : fresh)
                tw->destroy(e);
            tw.step();
        }
        EXPECT_EQ(spawned, static_cast<int>(entries.size()));
        std::printf("map %d: %d catalogue entries spawned by taps\n", map, spawned);
    }
}

// Looking at another tab does not drop the armed item: the next tap spawns it.
TEST_F(MapPlay, ABarrelStaysArmedWhileThePlayerLooksAtTheBombs) {
    open(2);
    ASSERT_FALSE(HasFatalFailure());
    Entity* barrel = arm("Item_Barrel");
    ASSERT_TRUE(barrel);
    Entity* bombsTab = nullptr;
    tw->scene().forEachEntity([&](Entity& e) {
        if (e.name() == "Tab_Bombs" && e.getComponent<ui_tabButton>() &&
            e.getComponent<ui_tabButton>()->lister)
            bombsTab = &e;
    });
    ASSERT_TRUE(bombsTab);
    tapElement(*bombsTab);
    EXPECT_FALSE(barrel->activeInHierarchy()) << "the bombs' page is shown";
    Vector2 ground;
    ASSERT_TRUE(groundPoint(ground));
    size_t before = named("Barrel").size();
    tap(ground);
    tw.step(5);
    EXPECT_EQ(named("Barrel").size(), before + 1);
}

// The options table opens over the line that says what a tap does and over the last
// session's offer: both step aside while it is open and are back, the line saying the same
// and the offer still unanswered, once its Close button is tapped.
TEST_F(MapPlay, TheOptionsTableHidesTheSelectedLineAndTheOfferUntilItCloses) {
    for (int scene : mapScenes()) {
        SCOPED_TRACE("scene " + std::to_string(scene));
        open(scene);
        ASSERT_FALSE(HasFatalFailure());
        Entity* line = tw->scene().find("SelectedLabel");
        Entity* options = tw->scene().find("OptionsButton");
        Entity* controls = tw->scene().find("PlayerControls");
        Entity* offer = controls ? controls->findChild("LastSessionOffer") : nullptr;
        if (!line || !options) continue;
        ASSERT_TRUE(offer);
        // A test world keeps no last session: the offer is put up by hand.
        offer->setActive(true);
        tw.step();
        std::string before = line->getComponent<Text>()->text;
        tapElement(*options);
        EXPECT_FALSE(line->activeInHierarchy());
        EXPECT_FALSE(offer->activeInHierarchy());
        Entity* table = tw->scene().find("SelectTable");
        ASSERT_TRUE(table && table->activeInHierarchy());
        tapElement(*table->findChild("Close"));
        EXPECT_FALSE(table->activeInHierarchy());
        EXPECT_TRUE(line->activeInHierarchy());
        EXPECT_EQ(line->getComponent<Text>()->text, before);
        EXPECT_TRUE(offer->activeInHierarchy());
        // Answered, it stays away for good.
        tapElement(*offer->findChild("NoButton"));
        tapElement(*options);
        tapElement(*table->findChild("Close"));
        EXPECT_FALSE(offer->activeInHierarchy());
    }
}

// One finger holds the joystick while another taps the scene: each tap spawns once and the
// camera does not turn when the tapping finger lifts.
TEST_F(MapPlay, TapsWhileTheJoystickIsHeldSpawnOnceEachAndLeaveTheYaw) {
    open(2);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(arm("Item_Smallcrate"));
    Vector2 ground;
    ASSERT_TRUE(groundPoint(ground));
    Joystick* stick = all<Joystick>(tw.world()).at(0);
    Rect stickRect;
    ASSERT_TRUE(rectOf(&stick->entity(), stickRect));
    auto* freeCam =
        Camera::main(tw.world())->getComponent<FBasic_FreeCameraBehaviour_edited_android>();
    ASSERT_TRUE(freeCam);
    // Held a little off its centre, so it steers while the taps come.
    input().touchDown(40, stickRect.center() + Vector2{0, stickRect.height * 0.1f});
    tw.step(10);
    float yaw = cameraYaw();
    float targetYaw = freeCam->rotation.y;
    size_t before = named("SmallCrate").size();
    for (int t = 0; t < 3; ++t) {
        tap(ground);
        tw.step(8);
    }
    EXPECT_EQ(named("SmallCrate").size(), before + 3);
    EXPECT_NEAR(freeCam->rotation.y, targetYaw, 0.01f);
    EXPECT_NEAR(cameraYaw(), yaw, 0.5f);
    input().touchUp(40, stickRect.center());
    tw.step(2);
    EXPECT_NEAR(freeCam->rotation.y, targetYaw, 0.01f) << "nor when the joystick lets go";
}

// The camera flown down as far as the joystick (looking straight down) or the sink key goes
// stays above the map's ground under it.
TEST_F(MapPlay, TheCameraCannotBeFlownUnderTheGroundOfAnyMap) {
    for (int map : mapScenes()) {
        for (bool bySinkKey : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << "map " << map << (bySinkKey ? ", sink key" : ", joystick"));
            open(map);
            ASSERT_FALSE(HasFatalFailure());
            Entity& cam = Camera::main(tw.world())->entity();
            RaycastHit floor;
            Vector3 p = cam.transform().position();
            ASSERT_TRUE(Physics::raycast(tw.world(), Ray{p, {0, -1, 0}}, 200.0f, floor));
            auto* freeCam = cam.getComponent<FBasic_FreeCameraBehaviour_edited_android>();
            freeCam->rotation = {90, freeCam->rotation.y, 0};
            tw.seconds(1.0f);
            Joystick* stick = all<Joystick>(tw.world()).at(0);
            Rect r;
            ASSERT_TRUE(rectOf(&stick->entity(), r));
            if (bySinkKey)
                input().keyEvent(Key::LeftControl, true);
            else
                input().touchDown(40, r.center() + Vector2{0, r.height});
            float lowest = p.y;
            for (int frame = 0; frame < 60 * 8; ++frame) {
                tw.step();
                lowest = std::min(lowest, cam.transform().position().y);
            }
            EXPECT_GT(lowest, floor.point.y) << "the ground lies at " << floor.point.y;
            if (bySinkKey)
                input().keyEvent(Key::LeftControl, false);
            else
                input().touchUp(40, r.center());
            tw.step();
        }
    }
}

// Words of a Russian screen that may stay Latin: key names and Roman numerals in names.
bool allowedLatin(const std::string& word) {
    static const std::set<std::string> kAllowed = {"Esc", "R", "II", "III"};
    if (kAllowed.count(word)) return true;
    // The time bar's speeds: 1x, 1/2x, 1/4x.
    return word.size() >= 2 && word.back() == 'x' &&
           std::all_of(word.begin(), word.end() - 1,
                       [](char c) { return (c >= '0' && c <= '9') || c == '/'; });
}

// The words of a text that are Latin letters only and not allowed to stay so.
std::vector<std::string> latinWords(const std::string& text) {
    std::vector<std::string> bad;
    std::string word;
    bool latin = false;
    auto flush = [&] {
        if (latin && !allowedLatin(word)) bad.push_back(word);
        word.clear();
        latin = false;
    };
    for (unsigned char c : text) {
        bool wordChar = std::isalnum(c) || c >= 0x80 || c == '/';
        if (!wordChar) {
            flush();
            continue;
        }
        if (std::isalpha(c)) latin = true;
        if (c >= 0x80)
            latin = false, word += static_cast<char>(c);
        else
            word += static_cast<char>(c);
    }
    flush();
    return bad;
}

// In Russian every label of every map, shown or in a hidden panel, and the top line for every
// entry the player can arm, reads in Russian.
TEST_F(MapPlay, EveryTextOfEveryMapIsRussianInRussian) {
    // A Russian device, whether or not an earlier map of this run already read the device.
    LocaleGuard russianDevice("ru_RU.UTF-8");
    for (int map : mapScenes()) {
        SCOPED_TRACE(testing::Message() << "map " << map);
        lg_currentLang::langID = 1;
        open(map);
        ASSERT_FALSE(HasFatalFailure());
        auto check = [&](const std::string& when) {
            for (Text* t : all<Text>(tw.world()))
                if (t->entity().activeInHierarchy())
                    for (const std::string& w : latinWords(t->text))
                        ADD_FAILURE() << when << ": \"" << t->entity().name() << "\" shows \""
                                      << t->text << "\" (\"" << w << "\")";
        };
        check("at the start");
        for (ui_itemButton* b : all<ui_itemButton>(tw.world())) {
            b->Choose();
            tw.step();
            check("with " + b->entity().name() + " armed");
        }
        for (Switch_Sound* s : all<Switch_Sound>(tw.world())) {
            s->Button_Sound_Switch();
            tw.step();
            check("sound switched");
            s->Button_Sound_Switch();
        }
        // The settings window's hint in its keyboard form and in its touch form.
        input().keyEvent(Key::Space, true);
        tw.step();
        input().keyEvent(Key::Space, false);
        check("after a key");
        tap({1, 1});
        check("after a tap");
        // Every panel shown at once: the settings window, the options table, the pause.
        tw->scene().forEachEntity([](Entity& e) { e.setActive(true); });
        tw.step(2);
        check("with every panel shown");
    }
}

TEST_F(MapPlay, ATapOrEscapeSkipsTheIntroAndWaitingStillHandsOver) {
    enum class Way { Tap, Click, Escape, Wait };
    for (Way way : {Way::Tap, Way::Click, Way::Escape, Way::Wait}) {
        SCOPED_TRACE(static_cast<int>(way));
        open(0);
        ASSERT_FALSE(HasFatalFailure());
        tw.seconds(1.0f);
        ASSERT_EQ(tw->activeSceneIndex(), 0);
        switch (way) {
            case Way::Tap:
                input().scriptTap({300, 300});
                break;
            case Way::Click:
                input().mouseButton(Key::MouseLeft, true, {300, 300});
                break;
            case Way::Escape:
                input().keyEvent(Key::Escape, true);
                break;
            case Way::Wait:
                break;
        }
        tw.step(3);
        input().mouseButton(Key::MouseLeft, false, {300, 300});
        input().keyEvent(Key::Escape, false);
        EXPECT_EQ(tw->activeSceneIndex(), way == Way::Wait ? 0 : 1);
        if (way == Way::Wait) {
            tw.seconds(9.5f);
            EXPECT_EQ(tw->activeSceneIndex(), 1) << "the timer still hands over";
        }
    }
}

// The Playground as a player holds things on it: the Tools tab's Grab entry arms the grab tool
// beside the armed crate and shows its hint once; a tap still drops a crate, and a finger
// held on that crate catches it and lifts it without dropping another.
TEST_F(MapPlay, TheGrabEntryArmsAHoldThatLiftsACrateWhileTapsStillSpawn) {
    open(2);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(arm("Item_Smallcrate"));
    std::vector<ui_grabButton*> entries = all<ui_grabButton>(tw.world());
    std::vector<tool_grab*> tools = all<tool_grab>(tw.world());
    ASSERT_EQ(entries.size(), 1u);
    ASSERT_EQ(tools.size(), 1u);
    tool_grab& grab = *tools[0];
    reveal(entries[0]->entity());
    tapElement(entries[0]->entity());
    EXPECT_TRUE(grab.armed);
    Text* selected = tw->scene().find("SelectedLabel")->getComponent<Text>();
    EXPECT_EQ(selected->text, "Selected: Small crate · Grab") << "the line says a hold grabs";
    Entity* hint = tw->scene().find("GrabHint");
    ASSERT_TRUE(hint);
    EXPECT_TRUE(hint->activeInHierarchy()) << "the hint the first time it is armed";

    Vector2 ground;
    ASSERT_TRUE(groundPoint(ground));
    std::set<const Entity*> before = named("SmallCrate");
    tap(ground);
    tw.seconds(2.0f);
    std::set<const Entity*> crates = named("SmallCrate");
    ASSERT_EQ(crates.size(), before.size() + 1) << "a tap still drops a crate";
    const Entity* crate = nullptr;
    for (const Entity* c : crates)
        if (!before.count(c)) crate = c;
    ASSERT_TRUE(crate);
    Vector3 rest = crate->transform().position();
    Vector3 s = Camera::main(tw.world())->worldToScreenPoint(rest + Vector3{0.0f, 0.3f, 0.0f});
    Vector2 aim{s.x, s.y};
    input().touchDown(0, aim);
    tw.seconds(0.35f);
    ASSERT_EQ(grab.held(), crate->getComponent<RigidBody>());
    EXPECT_EQ(tw->module<Haptics>()->recorded().size(), 1u);
    input().touchMoved(0, {aim.x, aim.y + 0.1f * static_cast<float>(tw->screenHeight())});
    tw.seconds(0.6f);
    EXPECT_GT(crate->transform().position().y, rest.y + 0.3f) << "lifted by the finger";
    input().touchUp(0, {aim.x, aim.y + 0.1f * static_cast<float>(tw->screenHeight())});
    tw.seconds(0.5f);
    EXPECT_EQ(grab.held(), nullptr);
    EXPECT_EQ(named("SmallCrate").size(), before.size() + 1) << "the hold dropped no crate";

    tw.seconds(entries[0]->hintSeconds);
    EXPECT_FALSE(tw->scene().find("GrabHint")) << "the hint goes after its time";
    tapElement(entries[0]->entity());
    EXPECT_FALSE(grab.armed) << "a second tap disarms";
}

}  // namespace
}  // namespace sb
