/*
 * Checks how the interface texts follow the chosen language, which is kept in two separate
 * process-wide indices. Translator's index goes with the main menu's six texts, set by
 * Localization_scene01, while lg_currentLang::langID picks the line each lg_stringInit label
 * shows. Both count 0 as English and 1 as Russian, and the fixture zeroes them around each test.
 * The tests build labels, step a frame so the components start, change an index and compare the
 * texts; lg_followTranslator is the one link that carries the first index over to the second.
 */
#include <cstdlib>

#include <gtest/gtest.h>

#include "support/locale_guard.h"
#include "support/test_world.h"
#include "ui/Localization_scene01.h"
#include "ui/Translator.h"
#include "ui/lg_SetUpDefaultLang.h"
#include "ui/lg_changeLang.h"
#include "ui/lg_currentLang.h"
#include "ui/lg_followTranslator.h"
#include "ui/lg_stringInit.h"

namespace sb {
namespace {

using test::LocaleGuard;
using test::TestWorld;

// The order must match `slots` in makeMenu, because the shown texts are compared position by
// position.
const std::vector<std::string> kEnglish = {"Start",       "Options",          "Exit",
                                           "Push power:", "Explosion power:", "Sound:"};
const std::vector<std::string> kRussian = {"Старт",        "Настройки",         "Выход",
                                           "Сила толчка:", "Мощность взрывов:", "Звук:"};

class LocalizationTest : public ::testing::Test {
protected:
    // The fixture's `tw` already exists when SetUp runs and still exists in TearDown, so these
    // resets fall inside the world's own restoring of the launch values.
    void SetUp() override { resetLanguages(); }
    void TearDown() override { resetLanguages(); }
    static void resetLanguages() {
        Translator::Set_clid(0);
        lg_currentLang::langID = 0;
    }

    // The main menu's six labels under one Localization_scene01, as scene 1 holds them.
    struct Menu {
        Localization_scene01* loc;
        std::vector<Text*> labels;
        std::vector<std::string> shown() const {
            std::vector<std::string> out;
            for (Text* t : labels)
                out.push_back(t->text);
            return out;
        }
    };
    // Each call adds another menu to the same world and leaves the earlier ones in place. The
    // returned pointers belong to the world, so they outlive the Menu value that carries them.
    Menu makeMenu() {
        Menu m;
        Entity* e = tw.create("Menu");
        m.loc = e->addComponent<Localization_scene01>();
        Ref<Text>* slots[] = {&m.loc->button_Start,   &m.loc->button_Settings,
                              &m.loc->button_Exit,    &m.loc->sign_pushPower,
                              &m.loc->sign_bombPower, &m.loc->sign_isSound};
        for (Ref<Text>* slot : slots) {
            Text* t = tw.create("label", e)->addComponent<Text>();
            *slot = t;
            m.labels.push_back(t);
        }
        // The new component gets its first frame here, before a test reads the labels.
        tw.step();
        return m;
    }
    // Does not step a frame: the caller does so once its labels and buttons are wired. A text
    // still reading "placeholder" afterwards means the label was never filled.
    lg_stringInit* makeLabel(const std::string& name, std::vector<std::string> lines,
                             Entity* parent = nullptr) {
        Entity* e = tw.create(name, parent);
        e->addComponent<Text>()->text = "placeholder";
        auto* s = e->addComponent<lg_stringInit>();
        s->textLines = std::move(lines);
        return s;
    }
    static std::string textOf(lg_stringInit* s) { return s->getComponent<Text>()->text; }
    // A scene holding the default-language setter and one label, loaded as a scene is.
    std::string loadLabelScene() {
        // The label is listed before the setter, yet it is expected to show the language the
        // setter picks during the same load.
        tw.loadSceneText(R"({"name": "S", "entities": [
            {"name": "Label", "components": [{"type": "Text", "text": "x"},
              {"type": "lg_stringInit", "textLines": ["Back", "Назад"]}]},
            {"name": "Lang", "components": [{"type": "lg_SetUpDefaultLang"}]}]})");
        tw.step();
        return tw->scene().find("Label")->getComponent<Text>()->text;
    }

    TestWorld tw;
};

// With two languages a step either way from 0 lands on 1 and the next one on 0, so both directions
// must give the same sequence.
TEST_F(LocalizationTest, MainMenuOpensInEnglishAndEitherDirectionAlternates) {
    for (bool direction : {true, false}) {
        SCOPED_TRACE(direction);
        resetLanguages();
        Menu m = makeMenu();
        EXPECT_EQ(m.shown(), kEnglish);
        m.loc->Localization_Change(direction);
        EXPECT_EQ(m.shown(), kRussian);
        EXPECT_EQ(Translator::Get_clid(), 1);
        m.loc->Localization_Change(direction);
        EXPECT_EQ(m.shown(), kEnglish);
        EXPECT_EQ(Translator::Get_clid(), 0);
    }
}

// A new menu shows English without touching the index, which is still 1 from the earlier menu. The
// first press therefore moves 1 to 0 and shows English again; only the second, 0 to 1, brings
// Russian.
TEST_F(LocalizationTest, ReloadedMenuOpensInEnglishWhileTheIndexStaysRussian) {
    for (bool direction : {true, false}) {
        SCOPED_TRACE(direction);
        resetLanguages();
        makeMenu().loc->Localization_Change(true);
        Menu again = makeMenu();  // the main menu loaded again
        EXPECT_EQ(again.shown(), kEnglish);
        EXPECT_EQ(Translator::Get_clid(), 1);
        again.loc->Localization_Change(direction);
        EXPECT_EQ(again.shown(), kEnglish) << "the first press lands on index 0";
        again.loc->Localization_Change(direction);
        EXPECT_EQ(again.shown(), kRussian);
    }
}

// A Russian or English device overrides the earlier index: 0 becomes 1 for ru_RU, 1 becomes 0 for
// en_GB. German is neither, so both of its cases end with the index they began with.
TEST_F(LocalizationTest, DeviceLanguageChoosesTheLabelsTexts) {
    struct Case {
        const char* locale;
        int before;
        const char* shown;
    };
    const Case cases[] = {
        {"ru_RU.UTF-8", 0, "Назад"},
        {"en_GB.UTF-8", 1, "Back"},
        {"de_DE.UTF-8", 0, "Back"},
        {"de_DE.UTF-8", 1, "Назад"},  // another language keeps the choice made before
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " after " + std::to_string(c.before));
        // Must be in place before the scene loads, since the setter reads the device language
        // then.
        LocaleGuard locale(c.locale);
        lg_currentLang::langID = c.before;
        EXPECT_EQ(loadLabelScene(), c.shown);
    }
}

TEST_F(LocalizationTest, ButtonChoiceHoldsUntilADefaultSetterSeesAKnownLanguage) {
    {
        // The inner block ends this guard before the English one begins, so the two never overlap.
        // Under German the setter leaves the index alone, which is why the button's 1 survives the
        // second load.
        LocaleGuard locale("de_DE.UTF-8");
        loadLabelScene();
        auto* button = tw.create("Button")->addComponent<lg_changeLang>();
        button->ChangeLang(1);
        EXPECT_EQ(loadLabelScene(), "Назад") << "held across a scene load";
    }
    LocaleGuard locale("en_US.UTF-8");
    EXPECT_EQ(loadLabelScene(), "Back") << "an English device sets it back";
}

TEST_F(LocalizationTest, ChangeLangUpdatesShownLabelsAndHiddenOnesWhenShownAgain) {
    Entity* hiddenPanel = tw.create("Panel");
    lg_stringInit* shown = makeLabel("Shown", {"Play", "Играть"});
    lg_stringInit* hidden = makeLabel("Hidden", {"About", "Об игре"}, hiddenPanel);
    auto* button = tw.create("Button")->addComponent<lg_changeLang>();
    // Only the shown label is wired to the button. The hidden one has to pick up the new language
    // by itself when its panel is shown again.
    button->textForceUpdate.add(&shown->entity(), "lg_stringInit", "Force_Update");
    tw.step();
    EXPECT_EQ(textOf(shown), "Play");
    EXPECT_EQ(textOf(hidden), "About");
    hiddenPanel->setActive(false);
    button->ChangeLang(1);
    EXPECT_EQ(textOf(shown), "Играть");
    hiddenPanel->setActive(true);
    EXPECT_EQ(textOf(hidden), "Об игре");
}

TEST_F(LocalizationTest, LabelWithoutATextOrWithoutTheLanguageKeepsItsText) {
    auto* bare = tw.create("NoText")->addComponent<lg_stringInit>();
    bare->textLines = {"a", "b"};
    lg_stringInit* englishOnly = makeLabel("EnglishOnly", {"Play"});
    tw.step();
    EXPECT_EQ(tw.log().count("Текстовый элемент не найден"), 1);
    EXPECT_FALSE(bare->initialized);
    // Nothing is checked after this call: it must simply return on a label that has no Text to
    // write to.
    bare->Force_Update();

    // Index 1 is past the end of the single line "Play", so the old text has to stay. Three
    // updates and a hide and show all meet the same gap, and the log may hold one message for
    // them.
    lg_currentLang::langID = 1;
    for (int i = 0; i < 3; ++i)
        englishOnly->Force_Update();
    englishOnly->entity().setActive(false);
    englishOnly->entity().setActive(true);
    EXPECT_EQ(textOf(englishOnly), "Play");
    EXPECT_EQ(tw.log().count("no text for language 1"), 1) << "logged once, not every update";
}

// Stepping the menu moves Translator's index to 1 and leaves langID at 0. Follow then brings
// langID level, and the label changes through the `textForceUpdate` list of its `changer`. The
// second round takes both back to 0 in the same way.
TEST_F(LocalizationTest, TheTwoIndicesAreIndependentUnlessTheButtonFollows) {
    Menu m = makeMenu();
    lg_stringInit* label = makeLabel("Label", {"About", "Об игре"});
    Entity* e = tw.create("LangButton");
    auto* change = e->addComponent<lg_changeLang>();
    change->textForceUpdate.add(&label->entity(), "lg_stringInit", "Force_Update");
    auto* follow = e->addComponent<lg_followTranslator>();
    follow->changer = change;
    tw.step();

    m.loc->Localization_Change(true);
    EXPECT_EQ(lg_currentLang::langID, 0) << "stepping the menu's texts leaves the labels";
    EXPECT_EQ(textOf(label), "About");
    follow->Follow();
    EXPECT_EQ(textOf(label), "Об игре");
    m.loc->Localization_Change(true);
    follow->Follow();
    EXPECT_EQ(m.shown(), kEnglish);
    EXPECT_EQ(textOf(label), "About");
}

}  // namespace
}  // namespace sb
