/*
 * Covers the two-language text table from file to screen. The first tests parse tables and look
 * texts up directly, including the game's own table; the scene tests load a table beside some
 * labels, change the static language and step frames. In each frame the labels are turned into the
 * current language, 0 for English and 1 for Russian, so a new language or a newly written text is
 * checked only after a step.
 */
#include <gtest/gtest.h>

#include "platform/input/input.h"
#include "platform/ui/text.h"
#include "support/test_world.h"
#include "ui/lg_currentLang.h"
#include "ui/lg_textTable.h"
#include "ui/text_table.h"
#include "ui/ui_inputHint.h"

namespace sb {
namespace {

using nlohmann::json;
using test::TestWorld;

TEST(TextTableTest, BadFilesAreRefusedWithTheEntryNamed) {
    struct Case {
        const char* file;
        const char* error;
    };
    // Every file is valid JSON and wrong only in its shape: a list in place of an object, one text
    // where two are needed, an empty or non-text value, or an empty id.
    const Case cases[] = {
        {R"([])", "a text table is an object with \"texts\""},
        {R"({"texts": []})", "a text table is an object with \"texts\""},
        {R"({"texts": {"Barrel": ["Barrel"]}})", "texts/\"Barrel\": needs a list of 2 texts"},
        {R"({"texts": {"Barrel": "Бочка"}})", "texts/\"Barrel\": needs a list of 2 texts"},
        {R"({"texts": {"Barrel": ["Barrel", ""]}})",
         "texts/\"Barrel\": every language needs a text"},
        {R"({"texts": {"Barrel": ["Barrel", 3]}})",
         "texts/\"Barrel\": every language needs a text"},
        {R"({"texts": {"": ["", "Пусто"]}})", "texts: an id is empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TextTable table;
        std::string error;
        EXPECT_FALSE(parseTextTable(json::parse(c.file), table, error));
        // Searches for a part of the message, so the parser may put more around it, but the entry
        // concerned must be named.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST(TextTableTest, ATextInEitherLanguageFindsItsEntry) {
    TextTable table;
    std::string error;
    // Both ids share one Russian text, so looking it up backwards is ambiguous. "Pause" comes
    // before "Paused" both in the file and in alphabetical order, and is the one returned.
    ASSERT_TRUE(parseTextTable(
        json::parse(R"({"texts": {"Pause": ["Pause", "Пауза"], "Paused": ["Paused", "Пауза"]}})"),
        table, error))
        << error;
    EXPECT_EQ(*table.translate("Pause", 1), "Пауза");
    EXPECT_EQ(*table.translate("Пауза", 0), "Pause") << "a shared text keeps the first id";
    EXPECT_EQ(*table.translate("Paused", 1), "Пауза");
    // A text without an entry gives a null pointer, not the text itself, and so does a language
    // outside 0 and 1. Callers have to test the result before using it.
    EXPECT_EQ(table.translate("2/3", 1), nullptr);
    EXPECT_EQ(table.translate("Pause", 2), nullptr) << "no third language";
    EXPECT_EQ(table.translate("Pause", -1), nullptr);
}

// Every entry of the game's own table has an English and a Russian text, and the Russian one
// is written in Cyrillic.
TEST(TextTableTest, TheGamesTableHasBothLanguagesForEveryId) {
    // Points the world at the game's real assets, so this test checks shipped content and can fail
    // after an edit to strings.json alone.
    WorldOptions o;
    o.assetRoot = defaultAssetRoot();
    TestWorld tw{o};
    std::string error;
    auto table = tw->assets().load<TextTable>("texts/strings.json", &error);
    ASSERT_TRUE(table) << error;
    // Guards the loop below, which would pass without checking anything if the table were empty.
    EXPECT_GT(table->texts.size(), 50u);
    for (const auto& [id, lines] : table->texts) {
        SCOPED_TRACE(id);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0], id) << "the id is the English text the scene files write";
        // In UTF-8 the Russian letters start with the byte D0 or D1; "Б", for example, is D0 91.
        // One such byte is enough, so a line may mix in Latin key names, as in "Esc: меню".
        bool cyrillic = lines[1].find("\xD0") != std::string::npos ||
                        lines[1].find("\xD1") != std::string::npos;
        EXPECT_TRUE(cyrillic) << lines[1];
    }
}

class TextTableSceneTest : public ::testing::Test {
protected:
    TestWorld tw;
    void TearDown() override { lg_currentLang::langID = 0; }
    void SetUp() override {
        // The entry "Esc" has an id that differs from its English text. The hint below writes
        // "Esc: menu", so it is translated only if the lookup goes by the text and not just by the
        // id.
        tw.writeAsset("texts/t.json",
                      R"({"texts": {"Barrel": ["Barrel", "Бочка"], "On": ["On", "Вкл."],
                                    "Off": ["Off", "Выкл."], "Esc": ["Esc: menu", "Esc: меню"],
                                    "Tap": ["Tap", "Коснитесь"]}})");
        std::string errors;
        // A failure here ends SetUp, and the test body is then skipped instead of running on a
        // scene without its labels.
        ASSERT_TRUE(tw.loadSceneText(R"({"name": "Map", "entities": [
          {"name": "Texts", "components": [{"type": "lg_textTable", "table": "texts/t.json"}]},
          {"name": "Shown", "components": [{"type": "Text", "text": "Barrel"}]},
          {"name": "Number", "components": [{"type": "Text", "text": "2/3"}]},
          {"name": "Hidden", "active": false, "components": [{"type": "Text", "text": "On"}]},
          {"name": "Hint", "components": [{"type": "Text"},
             {"type": "ui_inputHint", "keyboardText": "Esc: menu", "touchText": "Tap"}]}
        ]})",
                                     &errors))
            << errors;
    }
    // Walks every entity, which also reaches the inactive one. A name that is absent gives an
    // empty string, while an entity that is found must carry a Text component.
    std::string text(const std::string& name) {
        std::string out;
        tw->scene().forEachEntity([&](Entity& e) {
            if (e.name() == name) out = e.getComponent<Text>()->text;
        });
        return out;
    }
};

TEST_F(TextTableSceneTest, LabelsShowTheLanguageAndFollowWhatIsWrittenLater) {
    lg_currentLang::langID = 1;
    tw.step();
    EXPECT_EQ(text("Shown"), "Бочка");
    EXPECT_EQ(text("Number"), "2/3") << "a text the table does not know is left alone";
    EXPECT_EQ(text("Hidden"), "Вкл.") << "a hidden panel is ready when it is shown";
    // A value written in English later (the sound switch) is shown in Russian on that frame.
    tw->scene().find("Shown")->getComponent<Text>()->setText("Off");
    tw.step();
    EXPECT_EQ(text("Shown"), "Выкл.");
    lg_currentLang::langID = 0;
    tw.step();
    // Going back to English gives "Off", the text written last, and not the "Barrel" the label
    // began with.
    EXPECT_EQ(text("Shown"), "Off");
    EXPECT_EQ(lg_textTable::localized(tw.world(), "Barrel"), "Barrel");
    lg_currentLang::langID = 1;
    // Needs no frame after the language change, because the call looks the text up itself instead
    // of reading a label. A text without an entry, such as "Crate", comes back unchanged.
    EXPECT_EQ(lg_textTable::localized(tw.world(), "Barrel"), "Бочка");
    EXPECT_EQ(lg_textTable::localized(tw.world(), "Crate"), "Crate");
}

TEST_F(TextTableSceneTest, TheHintNamesKeysOnlyToAPlayerOnKeysAndMouse) {
    Input& input = *tw->module<Input>();
    tw.step();
    EXPECT_EQ(text("Hint"), "Esc: menu") << "a desktop window starts with its keys";
    // A touch makes the hint switch to its touch text; it stays there until another kind of input
    // arrives.
    input.scriptTap({100, 100});
    tw.step(2);
    EXPECT_EQ(text("Hint"), "Tap");
    lg_currentLang::langID = 1;
    tw.step();
    EXPECT_EQ(text("Hint"), "Коснитесь");
    // A mouse click moves the hint back to the key text. The language is still Russian, so the
    // result passes through both the choice of hint and the table.
    input.mouseButton(Key::MouseLeft, true, {5, 5});
    tw.step();
    input.mouseButton(Key::MouseLeft, false, {5, 5});
    tw.step();
    EXPECT_EQ(text("Hint"), "Esc: меню");
}

}  // namespace
}  // namespace sb
