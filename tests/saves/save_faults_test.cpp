/*
 * Drives the save and load path through its failures, using real files in the test's folder and an
 * injected write fault. Most tests follow one pattern: save a small creation, break the write or
 * the file, load into a freshly loaded map, then count what came back. The count tells which copy
 * was read, because successive saves hold different numbers of balls. Faults, folder permissions
 * and environment variables outlive a single call, so each test puts back what it changed.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>

#include "interaction/catalogue_spawn.h"
#include "platform/data/safe_file.h"
#include "saves/creations.h"
#include "saves/save_document.h"
#include "saves/save_files.h"
#include "saves/tiny_map.h"

namespace sb::test {
namespace {

namespace fs = std::filesystem;

// The empty second iterator marks the end of the stream. A file that cannot be opened reads as an
// empty string.
std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}
// Replaces the whole content. The temporary stream closes at the end of the statement, so the
// bytes are in the file before the caller reads it again.
void writeAll(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

class SaveFaultsTest : public TinyMapTest {
protected:
    fs::path file;

    void SetUp() override {
        TinyMapTest::SetUp();
        file = folder / "creation.json";
    }
    // From no saves: two balls saved, then a third one made.
    void twoSavedThenOneMore() {
        // Clears the backup along with the save, so a case cannot pass on a copy left by the case
        // before it.
        fs::remove_all(folder);
        reload();
        spawnBalls(2);
        save();
        spawnBalls(1);
    }
    // A failed ASSERT here leaves only this helper; the calling test still runs on.
    void save() {
        std::string error;
        ASSERT_TRUE(saveCreation(tw.world(), file, error)) << error;
    }
    // Loads the file into a freshly loaded map: the number of things it brought back.
    size_t loadIntoFreshMap(const fs::path& from, std::string& error, std::string& note) {
        reload();
        // Zero stands for a refused load as well as for a creation with nothing in it, so callers
        // also look at the error or at made().
        if (!loadCreation(tw.world(), from, error, note)) return 0;
        return made();
    }
};

// A save that fails at any step says so and leaves the last good save to load.
TEST_F(SaveFaultsTest, AFailedSaveLeavesTheLastGoodOneReadable) {
    struct Case {
        const char* name;
        WriteStep step;
        int errnum;
        const char* message;
    };
    // Each message joins the words for the failed step to the system's text for errnum, so a case
    // checks both which step failed and why.
    const Case cases[] = {
        {"read-only folder", WriteStep::Create, EROFS,
         "creating the temporary file: Read-only file system"},
        {"disk full while writing", WriteStep::Write, ENOSPC, "writing: No space left on device"},
        {"disk full at the flush", WriteStep::Flush, ENOSPC,
         "flushing to the disk: No space left on device"},
        {"close fails", WriteStep::Close, EIO, "closing: Input/output error"},
        {"backup cannot be made", WriteStep::Backup, EPERM,
         "keeping the previous copy: Operation not permitted"},
        {"rename fails", WriteStep::Rename, EXDEV, "replacing the file: Invalid cross-device link"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        twoSavedThenOneMore();
        // Only the chosen step gets an error number; 0 lets the others run, so the save gets as
        // far as that step.
        setWriteFault([&](WriteStep s) { return s == c.step ? c.errnum : 0; });
        std::string error, note;
        EXPECT_FALSE(saveCreation(tw.world(), file, error));
        // Cleared before anything else is written, since the next case starts with a save that
        // must succeed. The hook also refers to the current case and must not outlive it.
        setWriteFault({});
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_NE(error.find(file.string()), std::string::npos) << error;
        EXPECT_FALSE(fs::exists(fs::path(file.string() + ".tmp"))) << "no temporary file stays";
        // Two balls are in the good save and three were in the world, so 3 here would mean the
        // failed save had replaced the file.
        EXPECT_EQ(loadIntoFreshMap(file, error, note), 2u) << error;
        // A load from the backup leaves a note, so an empty one shows that the main file itself
        // was still readable.
        EXPECT_EQ(note, "");
    }
}

TEST_F(SaveFaultsTest, AReallyReadOnlyFolderFailsTheSaveAndKeepsTheOldOne) {
    spawnBalls(2);
    save();
    spawnBalls(1);
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    std::string error, note;
    // The result is kept and checked later, so no assertion can leave the test while the folder is
    // still read-only.
    bool saved = saveCreation(tw.world(), file, error);
    fs::permissions(folder, fs::perms::owner_all);
    if (::geteuid() == 0) GTEST_SKIP() << "the superuser writes into read-only folders";
    EXPECT_FALSE(saved);
    EXPECT_NE(error.find("Permission denied"), std::string::npos) << error;
    EXPECT_EQ(loadIntoFreshMap(file, error, note), 2u) << error;
}

// A damaged file falls back to the copy kept by the save before it; a file the game must not
// take is refused as a whole, leaving the map untouched, and the good copy still loads.
TEST_F(SaveFaultsTest, DamagedOrForeignFilesSayWhatIsWrong) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> spoil;
        // True where the file is too large or is not JSON; false where it parses but its content
        // is refused.
        bool fallsBack;
        const char* message;
    };
    auto edited = [](const char* key, nlohmann::json value) {
        // Captures by copy, because the lambda runs in the case loop, after the parameters of
        // edited are gone.
        return [=](const fs::path& p) {
            auto doc = nlohmann::json::parse(readAll(p));
            // Adds the key if the save lacks it, and otherwise replaces its whole value.
            doc[key] = value;
            writeAll(p, doc.dump());
        };
    };
    // The save's things replaced by one of a template at a position (JSON text).
    auto oneThing = [&](const char* tpl, const std::string& position) {
        // The position is pasted in as raw JSON, so a case can put a wrong type in it, such as
        // "up" for the second number.
        return edited("entities",
                      nlohmann::json::parse(std::string(R"([{"template": ")") + tpl +
                                            R"(", "transform": {"position": )" + position +
                                            R"(, "rotation": [0, 0, 0, 1]}}])"));
    };
    const Case cases[] = {
        {"truncated", [](const fs::path& p) { fs::resize_file(p, fs::file_size(p) / 2); }, true,
         "not valid JSON"},
        {"garbage",
         [](const fs::path& p) {
             // The literal is split because a hex escape takes in every hex digit after it, and
             // the E would become part of \x7f.
             writeAll(p,
                      "\x7f"
                      "ELF\x01\x02 not a save");
         },
         true, "not valid JSON"},
        {"16 MB", [](const fs::path& p) { writeAll(p, std::string((16u << 20) + 1, ' ')); }, true,
         "larger than 16"},
        {"empty", [](const fs::path& p) { writeAll(p, ""); }, true, "not valid JSON"},
        {"another map", edited("map", "Yard"), false,
         "$.map: the save is of the map \"Yard\", not of"},
        {"newer version", edited("version", kSaveFormatVersion + 1), false,
         "$.version: the save was written by a newer version of the game"},
        {"not a save",
         [](const fs::path& p) { writeAll(p, R"({"name": "Tiny", "entities": []})"); }, false,
         "$.format: this is not a saved creation of this game"},
        {"bad field", oneThing("templates/ball.json", R"([0, "up", 0])"), false,
         "$.entities[0].transform.position[1]: expected a number"},
        {"far away", oneThing("templates/ball.json", "[0, 1e9, 0]"), false,
         "$.entities[0].transform.position[1]: the number 1000000000.0 lies outside"},
        {"missing template", oneThing("templates/nope.json", "[0, 1, 0]"), false,
         "$.entities[0].template: "},
        {"negative time", edited("time", -1), false,
         "$.time: expected the game time in seconds, a number from 0"},
        {"bodies as text", edited("bodies", "many"), false,
         "$.bodies: expected the number of bodies, a whole number from 0"},
        {"unknown map body",
         edited("mapChanges", nlohmann::json::parse(R"({"deleted": ["Barn#0"]})")), false,
         "$.mapChanges.deleted[0]: the map has no body \"Barn#0\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        twoSavedThenOneMore();
        // The second save puts three balls in the file and moves the two-ball save to the backup.
        // Only the file is spoiled, so a count of 2 proves the backup was read.
        save();
        c.spoil(file);
        std::string error, note;
        size_t loaded = loadIntoFreshMap(file, error, note);
        if (c.fallsBack) {
            EXPECT_EQ(loaded, 2u) << error;
            EXPECT_NE(note.find(c.message), std::string::npos) << note;
            EXPECT_NE(note.find("loaded the previous copy"), std::string::npos) << note;
        } else {
            EXPECT_EQ(loaded, 0u);
            // Counted in the world itself, because the helper returns 0 for a failed load without
            // looking.
            EXPECT_EQ(made(), 0u) << "nothing of a refused save is built";
            EXPECT_NE(error.find(file.string() + ": " + c.message), std::string::npos) << error;
            // A refused file does not fall back by itself, so the backup is loaded by its own
            // path.
            EXPECT_EQ(loadIntoFreshMap(backupOf(file), error, note), 2u) << error;
        }
    }
}

// The map's own bodies that the player moved or deleted are so again after a load.
TEST_F(SaveFaultsTest, MapBodiesMovedOrDeletedStaySo) {
    tw->scene().find("Crate")->transform().setPosition({-4, 2, 1});
    tw.step(3);
    // Read after the steps, since physics may have moved the crate from where it was put.
    Vector3 at = tw->scene().find("Crate")->transform().position();
    save();
    tw->destroy(tw->scene().find("Crate"));
    tw.step();
    // A second file keeps the save with the moved crate intact, so both states can be loaded in
    // turn.
    fs::path gone = folder / "gone.json";
    std::string error, note;
    ASSERT_TRUE(saveCreation(tw.world(), gone, error)) << error;

    reload();
    ASSERT_TRUE(loadCreation(tw.world(), file, error, note)) << error;
    EXPECT_LT((tw->scene().find("Crate")->transform().position() - at).magnitude(), 1e-4f);
    reload();
    ASSERT_TRUE(loadCreation(tw.world(), gone, error, note)) << error;
    tw.step();
    EXPECT_EQ(tw->scene().find("Crate"), nullptr);
}

TEST_F(SaveFaultsTest, ABareNameIsASaveInTheDataFolder) {
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied because setenv may invalidate the pointer from getenv. Afterwards old only tells
    // whether the variable was set, which keeps unset apart from empty.
    std::string kept = old ? old : "";
    ::setenv("XDG_DATA_HOME", "/data/home", 1);
    EXPECT_EQ(savePath("castle.json"), fs::path("/data/home/sandbox/saves/castle.json"));
    // A name that already has a folder part is used as it stands.
    EXPECT_EQ(savePath("out/castle.json"), fs::path("out/castle.json"));
    ::setenv("XDG_DATA_HOME", "relative/dir", 1);
    // A relative XDG_DATA_HOME is ignored, and the folder under HOME is used instead.
    const char* home = std::getenv("HOME");
    if (home) {
        EXPECT_EQ(savesFolder(), fs::path(home) / ".local/share/sandbox/saves");
    }
    if (old)
        ::setenv("XDG_DATA_HOME", kept.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
}

}  // namespace
}  // namespace sb::test
