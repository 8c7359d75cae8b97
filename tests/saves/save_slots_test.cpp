#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include <nlohmann/json.hpp>

#include "interaction/catalogue_spawn.h"
#include "platform/app/application.h"
#include "platform/data/safe_file.h"
#include "platform/input/input.h"
#include "platform/ui/text.h"
#include "saves/creations.h"
#include "saves/last_session.h"
#include "saves/save_files.h"
#include "saves/save_slots.h"
#include "saves/tiny_map.h"
#include "ui/ui_saveSlots.h"

namespace sb::test {
namespace {

namespace fs = std::filesystem;

// The slots of the tiny map, in the test's own folder.
class SaveSlotsTest : public TinyMapTest {
protected:
    std::unique_ptr<SaveSlots> slots;

    void SetUp() override {
        TinyMapTest::SetUp();
        slots = std::make_unique<SaveSlots>(folder);
    }
    void save(int slot, const std::string& name = "") {
        std::string error;
        ASSERT_TRUE(slots->save(tw.world(), slot, name, error)) << error;
    }
    // What the slot brings back into a freshly loaded map; 0 when it does not load.
    size_t loadFresh(int slot, std::string& error) {
        reload();
        std::string note;
        return slots->load(tw.world(), slot, error, note) ? made() : 0;
    }
    // A map with the save panel, one slot cell (slot 5) in it, and the panel's status line.
    void loadPanelMap() {
        tw->addModule<LastSession>(folder);
        std::string errors;
        ASSERT_TRUE(tw.loadSceneText(R"({"name": "Tiny", "entities": [
            {"name": "Ground", "transform": {"position": [0, -0.5, 0], "scale": [20, 1, 20]},
             "components": [{"type": "BoxCollider"}]},
            {"name": "Controls",
             "components": [{"type": "ui_saveSlots", "panel": "panel", "status": "status"}],
             "children": [
               {"id": "panel", "name": "Panel", "children": [
                 {"name": "Cell", "components": [{"type": "ui_saveSlot", "slot": 4}]}]},
               {"id": "status", "name": "Status", "components": [{"type": "Text"}]}]}]})",
                                     &errors))
            << errors;
        tw.step();
    }
    ui_saveSlots* panel() { return tw->scene().find("Controls")->getComponent<ui_saveSlots>(); }
    Text* statusLine() { return tw->scene().find("Status")->getComponent<Text>(); }
};

TEST_F(SaveSlotsTest, ASlotIsSavedNamedRenamedAndLoaded) {
    spawnBalls(2);
    save(2, "Tower\n of balls");
    SaveSlots::Info info = slots->info(2);
    EXPECT_TRUE(info.used);
    EXPECT_EQ(info.name, "Tower of balls");
    EXPECT_EQ(info.map, tw->scene().name());
    EXPECT_EQ(info.bodies, 3);
    EXPECT_EQ(info.saved.size(), 16u) << info.saved;  // "2026-12-25 16:57"
    EXPECT_FALSE(slots->info(0).used);
    EXPECT_EQ(slots->firstFree(), 0);

    std::string error;
    ASSERT_TRUE(slots->rename(2, "Castle", error)) << error;
    EXPECT_EQ(slots->info(2).name, "Castle");
    // Saving over a slot without a name keeps the slot's name.
    spawnBalls(1);
    save(2);
    EXPECT_EQ(slots->info(2).name, "Castle");
    EXPECT_EQ(loadFresh(2, error), 3u) << error;
    EXPECT_FALSE(slots->rename(2, " \t ", error));
    EXPECT_EQ(error, "a save needs a name of at least one letter");
}

TEST_F(SaveSlotsTest, TheLastDeleteCanBeUndoneWhileItsSlotIsFree) {
    spawnBalls(1);
    save(0);
    spawnBalls(1);
    save(1);
    std::string error;
    ASSERT_TRUE(slots->remove(0, error)) << error;
    EXPECT_FALSE(slots->info(0).used);
    EXPECT_EQ(loadFresh(0, error), 0u);
    EXPECT_EQ(error, "save slot 1 is empty") << "the kept copy does not load in its place";
    // A second delete: the first one is gone for good.
    ASSERT_TRUE(slots->remove(1, error)) << error;
    int slot = -1;
    ASSERT_TRUE(slots->undoRemove(slot, error)) << error;
    EXPECT_EQ(slot, 1);
    EXPECT_EQ(loadFresh(1, error), 2u) << error;
    EXPECT_FALSE(slots->undoRemove(slot, error));
    EXPECT_EQ(error, "there is no deleted save to bring back");

    // A slot saved into again after its delete is not overwritten by the undo.
    ASSERT_TRUE(slots->remove(1, error)) << error;
    save(1);
    EXPECT_FALSE(slots->undoRemove(slot, error));
    EXPECT_EQ(error, "save slot 2 holds a new save now");
}

TEST_F(SaveSlotsTest, EveryCallRefusesASlotOutsideTheGrid) {
    std::string error, note;
    fs::path out;
    int slot = 0;
    const std::function<bool()> calls[] = {
        [&] { return slots->save(tw.world(), -1, "", error); },
        [&] { return slots->load(tw.world(), SaveSlots::kCount, error, note); },
        [&] { return slots->rename(SaveSlots::kCount, "x", error); },
        [&] { return slots->remove(-1, error); },
        [&] { return slots->exportSlot(99, out, error); },
    };
    for (const auto& call : calls) {
        error.clear();
        EXPECT_FALSE(call());
        EXPECT_NE(error.find("(slots are 1..12)"), std::string::npos) << error;
    }
    EXPECT_FALSE(slots->undoRemove(slot, error));
    EXPECT_FALSE(fs::exists(folder)) << "nothing is written for a refused slot";
}

TEST_F(SaveSlotsTest, NamesAreCleanedToWhatASlotCanShow) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"Castle", "Castle"},
        {"  padded  ", "padded"},
        {"tab\tand\nnewline\x7f", "tabandnewline"},
        {"\x01\x02", ""},
        {std::string(60, 'a'), std::string(SaveSlots::kMaxName, 'a')},
        // 30 two-byte letters: cut after 20, never in the middle of one.
        {[] {
             std::string s;
             for (int i = 0; i < 30; ++i)
                 s += "ж";
             return s;
         }(),
         [] {
             std::string s;
             for (int i = 0; i < 20; ++i)
                 s += "ж";
             return s;
         }()},
        {"broken \xd0 letter", "broken  letter"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cleanSlotName(c.in), c.out) << c.in;
}

TEST_F(SaveSlotsTest, AnExportedSlotImportsIntoTheFirstFreeSlot) {
    spawnBalls(2);
    save(0, "Ball pit #2");
    fs::path out;
    std::string error;
    ASSERT_TRUE(slots->exportSlot(0, out, error)) << error;
    EXPECT_EQ(out, folder / "exports" / "Ball-pit-2.json");

    int slot = -1;
    reload();
    ASSERT_TRUE(slots->importFile(tw.world(), out, slot, error)) << error;
    EXPECT_EQ(slot, 1);
    EXPECT_EQ(made(), 0u) << "an import is checked, not put into the map";
    EXPECT_EQ(slots->info(1).name, "Ball pit #2");
    EXPECT_EQ(loadFresh(1, error), 2u) << error;
}

TEST_F(SaveSlotsTest, AnImportIsCheckedAsALoadIs) {
    spawnBalls(1);
    save(0);
    fs::path out;
    std::string error;
    ASSERT_TRUE(slots->exportSlot(0, out, error)) << error;
    auto edited = [&](const char* key, nlohmann::json value) {
        std::ifstream in(out);
        auto doc = nlohmann::json::parse(in);
        doc[key] = value;
        fs::path p = folder / (std::string(key) + ".json");
        std::ofstream(p) << doc.dump();
        return p;
    };
    struct Case {
        const char* name;
        fs::path file;
        const char* message;
    };
    const fs::path garbage = folder / "garbage.json";
    std::ofstream(garbage) << "PK\x03\x04 not a save";
    const Case cases[] = {
        {"another map", edited("map", "Yard"), "$.map: the save is of the map \"Yard\""},
        {"newer version", edited("version", 99), "$.version: the save was written by a newer"},
        {"garbage", garbage, "not valid JSON"},
        {"missing", folder / "nope.json", "nope.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int slot = -1;
        EXPECT_FALSE(slots->importFile(tw.world(), c.file, slot, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_EQ(slots->firstFree(), 1) << "nothing refused takes a slot";
    }
    for (int i = 1; i < SaveSlots::kCount; ++i)
        save(i);
    int slot = -1;
    EXPECT_FALSE(slots->importFile(tw.world(), out, slot, error));
    EXPECT_EQ(error, "all 12 save slots are taken: delete one first");
}

TEST_F(SaveSlotsTest, LeavingAChangedMapKeepsItsLastSession) {
    tw->addModule<LastSession>(folder);
    reload();
    EXPECT_FALSE(slots->hasLastSession(tw->scene().name())) << "a map left as it was keeps nothing";
    spawnBalls(2);
    reload();
    ASSERT_TRUE(slots->hasLastSession(tw->scene().name()));
    EXPECT_EQ(made(), 0u);
    std::string error, note;
    ASSERT_TRUE(slots->loadLastSession(tw.world(), error, note)) << error;
    EXPECT_EQ(made(), 2u);
    // Leaving unchanged again keeps the session before.
    reload();
    reload();
    ASSERT_TRUE(slots->loadLastSession(tw.world(), error, note)) << error;
    EXPECT_EQ(made(), 2u);
}

// A last session of the map lies in the player's saves folder. Only a game that keeps last
// sessions (a window, the browser) offers it: a headless run or a test that showed it could
// have a scripted tap take it up and play on the player's map instead of its own.
TEST_F(SaveSlotsTest, OnlyAGameThatKeepsLastSessionsOffersOne) {
    const fs::path home = folder.parent_path() / "player-data";
    const char* before = std::getenv("XDG_DATA_HOME");
    const std::string kept = before ? before : "";
    ::setenv("XDG_DATA_HOME", home.c_str(), 1);
    spawnBalls(1);
    std::string error;
    ASSERT_TRUE(SaveSlots(savesFolder()).saveLastSession(tw.world(), error)) << error;

    constexpr const char* kOfferMap = R"({"name": "Tiny", "entities": [
        {"name": "Controls", "components": [{"type": "ui_save_slots", "lastSessionOffer": "offer"}],
         "children": [{"id": "offer", "name": "Offer"}]}]})";
    // First as a headless run, then as a window, which keeps last sessions.
    for (bool keepsLastSessions : {false, true}) {
        SCOPED_TRACE(keepsLastSessions ? "window" : "headless");
        if (keepsLastSessions) tw->addModule<LastSession>(savesFolder());
        std::string errors;
        ASSERT_TRUE(tw.loadSceneText(kOfferMap, &errors)) << errors;
        tw.step();
        EXPECT_EQ(tw->scene().find("Offer", true)->activeSelf(), keepsLastSessions);
    }
    if (before)
        ::setenv("XDG_DATA_HOME", kept.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
}

// The panel's buttons on a map with a slot cell: a save that fails says so in the panel,
// and the slot keeps the save before it.
TEST_F(SaveSlotsTest, TheSavePanelSaysWhenASaveFails) {
    ASSERT_NO_FATAL_FAILURE(loadPanelMap());
    ui_saveSlots* panel = this->panel();
    Text* status = statusLine();
    spawnBalls(2);
    panel->Open();
    panel->SaveHere();
    EXPECT_EQ(status->text, "Choose a slot first");
    panel->Select(4);
    panel->SaveHere();
    EXPECT_EQ(status->text, "Saved in slot: 5");

    // Renamed through the platform's prompt; a cancelled prompt changes nothing.
    Application* app = tw->module<Application>();
    std::optional<std::string> answer = "Castle";
    app->setTextPrompt([&](const std::string&, const std::string& initial) {
        EXPECT_EQ(initial, slots->info(4).name);
        return answer;
    });
    panel->RenameSelected();
    EXPECT_EQ(status->text, "Renamed slot: 5");
    answer.reset();
    panel->RenameSelected();
    EXPECT_EQ(slots->info(4).name, "Castle");
    app->setTextPrompt({});

    spawnBalls(1);
    setWriteFault([](WriteStep s) { return s == WriteStep::Write ? ENOSPC : 0; });
    panel->SaveHere();
    setWriteFault({});
    EXPECT_EQ(status->text.rfind("Could not save, the last good save is kept: cannot save ", 0), 0u)
        << status->text;
    EXPECT_NE(status->text.find("writing: No space left on device"), std::string::npos);

    // Storage that fails after the save (the browser's) is told on the status line too, once
    // the panel is open.
    panel->Close();
    keptFilesNotStored("QuotaExceededError");
    tw.step();
    panel->Open();
    tw.step();
    EXPECT_EQ(status->text, "The browser did not keep the save: QuotaExceededError");
    tw.step();
    EXPECT_EQ(status->text, "The browser did not keep the save: QuotaExceededError");

    std::string error, note;
    reload();
    ASSERT_TRUE(slots->load(tw.world(), 4, error, note)) << error;
    EXPECT_EQ(made(), 2u);
}

// Without the phone's prompt (a desktop window) the new name is typed into the status line
// through the input layer: Enter keeps it, Escape keeps the old one, and the keys typed do
// not play the game meanwhile.
TEST_F(SaveSlotsTest, ANameTypedInTheWindowRenamesTheSlot) {
    ASSERT_NO_FATAL_FAILURE(loadPanelMap());
    ui_saveSlots* panel = this->panel();
    Text* status = statusLine();
    Input& input = *tw->module<Input>();
    using Kind = Input::TextEdit::Kind;
    panel->Open();
    panel->Select(2);
    panel->RenameSelected();
    EXPECT_EQ(status->text, "Could not rename: save slot 3 is empty");
    EXPECT_FALSE(panel->naming());
    panel->SaveHere();

    struct Typing {
        const char* name;
        std::vector<std::string> typed;  // "<all>" erases the old name
        std::string kept;
        const char* said;
    };
    const std::string longName(60, 'x');
    const Typing cases[] = {
        {"typed, a slip erased",
         {"<all>", "Ca", "stel", "<erase>", "<erase>", "le", "<enter>"},
         "Castle",
         "Renamed slot: 3"},
        {"a two-byte letter erased whole",
         {" Дом", "<erase>", "м", "<enter>"},
         "Castle Дом",
         "Renamed slot: 3"},
        {"cancelled", {"zzz", "<esc>"}, "Castle Дом", "The name is kept"},
        {"too long",
         {"<all>", longName, "<enter>"},
         std::string(SaveSlots::kMaxName, 'x'),
         "Renamed slot: 3"},
        {"spaces and controls cleaned",
         {"<all>", "  Fort\t ", "<enter>"},
         "Fort",
         "Renamed slot: 3"},
    };
    for (const Typing& c : cases) {
        SCOPED_TRACE(c.name);
        panel->RenameSelected();
        ASSERT_TRUE(panel->naming());
        for (const std::string& t : c.typed) {
            if (t == "<all>")
                for (size_t i = 0; i < SaveSlots::kMaxName; ++i)
                    input.textKey(Kind::Erase);
            else if (t == "<erase>")
                input.textKey(Kind::Erase);
            else if (t == "<enter>")
                input.textKey(Kind::Accept);
            else if (t == "<esc>")
                input.keyEvent(Key::Escape, true);
            else
                input.textTyped(t);
        }
        tw.step();
        EXPECT_FALSE(input.getKeyDown(Key::Escape)) << "Escape only leaves the name";
        input.keyEvent(Key::Escape, false);
        EXPECT_FALSE(panel->naming());
        EXPECT_FALSE(input.textEntryOn());
        EXPECT_EQ(slots->info(2).name, c.kept);
        EXPECT_EQ(status->text, c.said);
    }

    // Closing the panel mid-name leaves the old name and gives the keys back to the game.
    panel->RenameSelected();
    input.textTyped("Tower");
    panel->Close();
    tw.step();
    EXPECT_FALSE(input.textEntryOn());
    EXPECT_EQ(slots->info(2).name, "Fort");
    input.keyEvent(Key::Escape, true);
    tw.step();
    EXPECT_TRUE(input.getKeyDown(Key::Escape));
}

// The process is killed at each step of writing a save (the step has not run yet): the
// save before it still loads, whole.
TEST_F(SaveSlotsTest, AProcessKilledMidWriteLeavesThePreviousSave) {
    spawnBalls(2);
    save(0);
    spawnBalls(1);
    for (WriteStep step : {WriteStep::Create, WriteStep::Write, WriteStep::Flush, WriteStep::Close,
                           WriteStep::Backup, WriteStep::Rename}) {
        SCOPED_TRACE(static_cast<int>(step));
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            setWriteFault([step](WriteStep s) {
                if (s == step) ::kill(::getpid(), SIGKILL);
                return 0;
            });
            std::string error;
            slots->save(tw.world(), 0, "", error);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        std::string error;
        EXPECT_EQ(loadFresh(0, error), 2u) << error;
        spawnBalls(1);
    }
}

}  // namespace
}  // namespace sb::test
