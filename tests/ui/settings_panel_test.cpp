/*
 * Checks the settings panel's switches against the stored push, explosion and sound values. Each
 * test builds a panel whose components write their labels, presses the buttons and compares the
 * three labels together. The values and the language are static and shared by every panel, so the
 * fixture puts them back around each test.
 */
#include <gtest/gtest.h>

#include "state/staticSettingsHolder.h"
#include "support/test_world.h"
#include "ui/Switch_Explosion.h"
#include "ui/Switch_Push.h"
#include "ui/Switch_Sound.h"
#include "ui/Translator.h"
#include "ui/lg_currentLang.h"

namespace sb {
namespace {

using test::TestWorld;

// The values of a fresh launch: push 2, explosion 2, sound on.
void restoreLaunchSettings() {
    while (staticSettingsHolder::Get_PushValue() != 2)
        staticSettingsHolder::IncreasePush();
    while (staticSettingsHolder::Get_ExplosionValue() != 2)
        staticSettingsHolder::IncreaseExplosion();
    if (!staticSettingsHolder::Get_SoundStatus()) staticSettingsHolder::Change_SoundStatus();
}

class SettingsPanelTest : public ::testing::Test {
protected:
    void SetUp() override { restoreLaunchSettings(); }
    void TearDown() override {
        restoreLaunchSettings();
        // The language is held in two places, so both go back to 0, English.
        Translator::Set_clid(0);
        lg_currentLang::langID = 0;
    }

    // Handles to one panel's components. The world owns them, so a copy of this struct stays
    // usable only while the fixture's world lives.
    struct Panel {
        Switch_Push* push;
        Switch_Explosion* explosion;
        Switch_Sound* sound;
        Text *pushText, *explosionText, *soundText;
        // The order is push, explosion, sound; the expected lists in the tests rely on it.
        std::vector<std::string> shown() const {
            return {pushText->text, explosionText->text, soundText->text};
        }
    };
    Panel makePanel() {
        Panel p;
        Entity* e = tw.create("Panel");
        p.pushText = tw.create("PushValue", e)->addComponent<Text>();
        p.explosionText = tw.create("ExplosionValue", e)->addComponent<Text>();
        p.soundText = tw.create("SoundValue", e)->addComponent<Text>();
        p.push = e->addComponent<Switch_Push>();
        p.explosion = e->addComponent<Switch_Explosion>();
        p.sound = e->addComponent<Switch_Sound>();
        p.push->push_status_text = p.pushText;
        p.explosion->explosion_value_text = p.explosionText;
        p.sound->sound_status_text = p.soundText;
        // The labels have to be assigned before this frame, since it is the one in which the
        // switches first write the stored values into them.
        tw.step();
        return p;
    }

    TestWorld tw;
};

TEST_F(SettingsPanelTest, FreshLaunchShowsTheDefaults) {
    EXPECT_EQ(makePanel().shown(), (std::vector<std::string>{"2", "2", "On"}));
}

TEST_F(SettingsPanelTest, LevelsWrapAroundAndTheLabelShowsTheStoredValue) {
    Panel p = makePanel();
    struct Case {
        const char* what;
        std::function<void()> press;
        std::vector<std::string> after;
    };
    // The cases build on each other and must keep their order. Push goes 2, 1, 3, 1 and explosion
    // 2, 1, 4, 1; each row also shows that the other two labels did not change.
    const Case cases[] = {
        {"push down to 1", [&] { p.push->Button_Push_Change(false); }, {"1", "2", "On"}},
        {"push down at 1", [&] { p.push->Button_Push_Change(false); }, {"3", "2", "On"}},
        {"push up at 3", [&] { p.push->Button_Push_Change(true); }, {"1", "2", "On"}},
        {"explosion down to 1",
         [&] { p.explosion->Button_Explosion_Change(false); },
         {"1", "1", "On"}},
        {"explosion down at 1",
         [&] { p.explosion->Button_Explosion_Change(false); },
         {"1", "4", "On"}},
        {"explosion up at 4",
         [&] { p.explosion->Button_Explosion_Change(true); },
         {"1", "1", "On"}},
        {"sound once", [&] { p.sound->Button_Sound_Switch(); }, {"1", "1", "Off"}},
        {"sound twice", [&] { p.sound->Button_Sound_Switch(); }, {"1", "1", "On"}},
    };
    for (const Case& c : cases) {
        c.press();
        EXPECT_EQ(p.shown(), c.after) << c.what;
    }
    EXPECT_EQ(staticSettingsHolder::Get_PushValue(), 1);
    EXPECT_EQ(staticSettingsHolder::Get_ExplosionValue(), 1);
}

TEST_F(SettingsPanelTest, APanelBuiltLaterOrInRussianShowsWhatWasChosen) {
    Panel first = makePanel();
    first.push->Button_Push_Change(true);
    first.sound->Button_Sound_Switch();
    Translator::Set_clid(1);
    lg_currentLang::langID = 1;
    // The value texts are the panel's own and stay as they are in either language.
    EXPECT_EQ(makePanel().shown(), (std::vector<std::string>{"3", "2", "Off"}));
    // Pressed on the older panel: it flips the shared stored value from off to on and updates its
    // own label, although a second panel has been built since.
    first.sound->Button_Sound_Switch();
    EXPECT_EQ(first.soundText->text, "On");
}

}  // namespace
}  // namespace sb
