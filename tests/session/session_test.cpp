/*
 * Drives the session layer through small test worlds: scripts run by a ScriptRunner, the world
 * dump, the check of scenes and templates, the choice of a start scene and the command line
 * parser. A script test loads JSON into the runner first and then steps the world, since steps run
 * only as the world advances. The refusal tests are mostly tables whose rows pair a bad input with
 * a fragment of its message, matched by substring, so the text around a fragment may change. Files
 * come from the fixture assets or are written by the test that needs them.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/reflect/type_registry.h"
#include "platform/scene/entity.h"
#include "platform/scene/world.h"
#include "session/check_scenes.h"
#include "session/dump.h"
#include "session/options.h"
#include "session/photo_steps.h"
#include "session/script_runner.h"
#include "session/session.h"
#include "support/test_world.h"

namespace sb {
namespace {

using test::TestWorld;

// SANDBOX_TEST_FIXTURES must be defined at compile time as a string. Tests that count errors or
// entities depend on the exact files in this folder.
const std::string kFixtureAssets = std::string(SANDBOX_TEST_FIXTURES) + "/assets";

// A small component whose operation the script calls.
class Counter : public Component {
public:
    // Starts at 0, so 2 after the "call" step and 10 after the "set" step show which steps have
    // run.
    int value = 0;
    void Add(int n) { value += n; }
    // The scripts reach the component through these strings, so renaming one here breaks the JSON
    // in the tests without a compile error. Add takes an int, which the rows expecting "the
    // operation takes int" rely on.
    static void reflect(TypeBuilder<Counter>& t) {
        t.field("value", &Counter::value).operation("Add", &Counter::Add);
    }
};

class SessionTest : public ::testing::Test {
protected:
    // Runs before each test while the registry is a shared instance, so within one process the
    // same name is added again and again and add() has to accept that.
    void SetUp() override { TypeRegistry::instance().add<Counter>("Counter"); }
};

// One script passes through a call, a wait and four more steps. The value of Counter tells how far
// it got: 2 while the wait holds, 10 once the wait is over.
TEST_F(SessionTest, ScriptStepsRunInOrderWithRealTimeWaits) {
    TestWorld tw;
    tw.create("Thing")->addComponent<Counter>();
    auto& script = tw->addModule<ScriptRunner>();
    std::string error;
    // Asserted rather than expected, because nothing below means anything without a loaded script.
    // The expect_log step counts the line written by the log step just before it, so those two
    // must keep their order.
    ASSERT_TRUE(script.load(nlohmann::json::parse(R"([
        {"step": "call", "entity": "Thing", "component": "Counter", "operation": "Add", "argument": 2},
        {"step": "wait", "seconds": 0.5},
        {"step": "set", "entity": "Thing", "component": "Counter", "field": "value", "value": 10},
        {"step": "log", "text": "marker reached"},
        {"step": "expect_log", "text": "marker reached", "count": 1},
        {"step": "expect_entity", "name": "Thing", "count": 1}])"),
                            error))
        << error;
    // The scale is set by a static call and so is not tied to this world. The checks that follow
    // are EXPECTs, which do not leave the function, so the reset on the last line is still reached
    // when one fails.
    Time::setTimeScale(0.0f);  // a paused game does not hold a script
    // A single step runs the call and then stops at the wait, so the value is 2 and not yet 10.
    tw.step();
    auto* c = tw->scene().find("Thing")->getComponent<Counter>();
    EXPECT_EQ(c->value, 2);
    // 0.3 of the 0.5 seconds have passed, so the set step must still be held back.
    tw.seconds(0.3f);
    EXPECT_EQ(c->value, 2);
    // Brings the total to about 0.6 seconds, past the 0.5 of the wait. The set, log and both
    // expect steps then all run within this stretch.
    tw.seconds(0.3f);
    EXPECT_EQ(c->value, 10);
    EXPECT_TRUE(script.finished());
    // The expect steps inside the script report through failed() and error(), not through the test
    // macros, so their outcome has to be asked for here.
    EXPECT_FALSE(script.failed()) << script.error();
    Time::setTimeScale(1.0f);
}

// Covers both moments at which a script can be turned down: load() refuses a wrong overall shape
// or an unknown step name, while wrong fields and unmet expectations show up only when the step
// runs.
TEST_F(SessionTest, BadScriptsAreRefusedOrFailWithTheStepNamed) {
    // Each row sets exactly one of the two errors, and the one that is set decides which path the
    // loop takes.
    struct Case {
        const char* script;
        const char* loadError;  // nullptr: loads, then fails when run
        // Read only when loadError is null, and must then be set, because std::string::find would
        // read through a null pointer.
        const char* runError;
    };
    // 1e300 is valid JSON and a finite double, yet far beyond int and float, and 1e39 lies just
    // over the largest float, about 3.4e38. Such rows pass a plain "is it a number" test, so the
    // steps must compare the range before narrowing; converting an out-of-range double to int is
    // undefined in C++. Likewise 1.5 is a number but no count.
    const Case cases[] = {
        {R"({"steps": 3})", "a script is a list of steps", nullptr},
        {R"([{"step": "fly"}])", "step 0: unknown step \"fly\"", nullptr},
        {R"([{"seconds": 1}])", "each step is an object", nullptr},
        {R"([{"step": "call", "entity": "Nobody", "component": "Counter", "operation": "Add", "argument": 1}])",
         nullptr, "no entity named \"Nobody\""},
        {R"([{"step": "call", "entity": "Thing", "component": "Counter", "operation": "Add", "argument": "x"}])",
         nullptr, "the operation takes int"},
        {R"([{"step": "set", "entity": "Thing", "component": "Counter", "field": "value", "value": "x"}])",
         nullptr, "expected a whole number"},
        {R"([{"step": "expect_entity", "name": "Thing", "count": 2}])", nullptr,
         "expected 2 entities"},
        {R"([{"step": "expect_log", "text": "never said"}])", nullptr, "expected the log to hold"},
        // Fields of the wrong JSON type fail the step instead of aborting the game.
        {R"([{"step": "log", "text": 5}])", nullptr, "\"text\" must be a string"},
        {R"([{"step": "expect_entity", "name": 5}])", nullptr, "\"name\" must be a string"},
        {R"([{"step": "expect_entity", "name": "Thing", "count": "1"}])", nullptr,
         "\"count\" must be a whole number"},
        {R"([{"step": "expect_entity", "name": "Thing", "count": 1.5}])", nullptr,
         "\"count\" must be a whole number"},
        {R"([{"step": "expect_log", "text": "x", "count": "2"}])", nullptr,
         "\"count\" must be a whole number"},
        {R"([{"step": "call", "entity": "Thing", "component": 5, "operation": "Add"}])", nullptr,
         "\"component\" must be a string"},
        {R"([{"step": "call", "entity": "Thing", "component": "Counter", "operation": 5}])",
         nullptr, "\"operation\" must be a string"},
        {R"([{"step": "set", "entity": "Thing", "component": "Counter", "field": 5, "value": 1}])",
         nullptr, "\"field\" must be a string"},
        {R"([{"step": "call", "entity": "Thing", "component": "Counter", "operation": "Add", "argument": 1e300}])",
         nullptr, "the operation takes int"},
        {R"([{"step": "wait", "seconds": 1e300}])", nullptr, "a wait needs \"seconds\""},
        // The later steps check their fields the same way: type, then range.
        {R"([{"step": "destroy", "entity": 5}])", nullptr, "\"entity\" must be a string"},
        {R"([{"step": "destroy"}])", nullptr, "the step needs \"entity\""},
        {R"([{"step": "spawn", "template": ["x"]}])", nullptr, "\"template\" must be a string"},
        {R"([{"step": "spawn", "template": "templates/box.json", "name": 1}])", nullptr,
         "\"name\" must be a string"},
        {R"([{"step": "frame_camera", "entity": "Thing", "fill": "big"}])", nullptr,
         "\"fill\" must be a number within 0.1..1"},
        {R"([{"step": "frame_camera", "entity": "Thing", "yaw": 1e30}])", nullptr,
         "\"yaw\" must be a number within -360..360"},
        {R"([{"step": "expect_scene", "index": "1"}])", nullptr,
         "\"index\" must be a whole number >= 0"},
        {R"([{"step": "expect_scene", "index": 1e30}])", nullptr,
         "\"index\" must be a whole number >= 0"},
        {R"([{"step": "expect_scene", "name": 3}])", nullptr, "\"name\" must be a string"},
        {R"([{"step": "remember", "entity": "Thing", "as": 7}])", nullptr,
         "\"as\" must be a string"},
        {R"([{"step": "remember", "entity": "Thing"}])", nullptr, "the step needs \"as\""},
        {R"([{"step": "expect_transform", "entity": "Thing", "at": 1}])", nullptr,
         "\"at\" must be a string"},
        {R"([{"step": "expect_transform", "entity": "Thing", "at": "Thing", "within": "near"}])",
         nullptr, "\"within\" must be a number"},
        {R"([{"step": "expect_transform", "entity": "Thing", "since": {}}])", nullptr,
         "\"since\" must be a string"},
        {R"([{"step": "expect_transform", "entity": "Thing", "since": "x", "moved_at_least": 1e39}])",
         nullptr, "\"moved_at_least\" must be a number"},
        {R"([{"step": "expect_near", "name": "Thing", "point": ["a", 0, 0]}])", nullptr,
         "\"point\": [x, y, z]"},
        {R"([{"step": "expect_near", "name": "Thing", "point": [1e300, 0, 0]}])", nullptr,
         "\"point\": [x, y, z]"},
        {R"([{"step": "expect_near", "name": "Thing", "point": [0, 0, 0], "within": -1}])", nullptr,
         "\"within\" must be a number within 0.."},
        {R"([{"step": "expect_near", "name": 4, "point": [0, 0, 0]}])", nullptr,
         "\"name\" must be a string"},
        {R"([{"step": "expect_count_near", "name": "Thing", "point": [0, 0, 0], "radius": 1, "count": 1e30}])",
         nullptr, "\"count\" must be a whole number >= 0"},
        {R"([{"step": "expect_count_near", "name": "Thing", "point": [0, 0, 0], "radius": 1e300, "count": 1}])",
         nullptr, "\"radius\" must be a number within"},
        {R"([{"step": "expect_count_near", "name": "Thing", "point": [0, 0, 0], "count": 1}])",
         nullptr, "the step needs \"radius\" and \"count\""},
        {R"([{"step": "save", "file": 3}])", nullptr, "\"file\" must be a string"},
        {R"([{"step": "save"}])", nullptr, "the step needs \"file\""},
        {R"([{"step": "load", "file": ""}])", nullptr, "the step needs \"file\""},
        {R"([{"step": "load", "file": "no/such/save.json"}])", nullptr,
         "no/such/save.json: cannot open"},
        {R"([{"step": "replay"}])", nullptr, "the step needs \"action\""},
        {R"([{"step": "replay", "action": "rewind"}])", nullptr,
         "\"action\" must be \"open\", \"set\", \"clip\" or \"close\""},
        {R"([{"step": "replay", "action": "open"}])", nullptr, "nothing recorded to replay yet"},
        {R"([{"step": "replay", "action": "close"}])", nullptr, "no replay is on"},
        {R"([{"step": "replay", "action": "clip", "seconds": 2}])", nullptr, "no replay is on"},
    };
    // Has to come before the first load, since load() refuses a step name it does not know, as the
    // "fly" row shows.
    registerPhotoSteps();
    for (const auto& c : cases) {
        // The rows share the same check lines, so a failure is traced to its row by the script
        // text.
        SCOPED_TRACE(c.script);
        // A new world for each row keeps a failed script or a changed Counter from reaching the
        // next one.
        TestWorld tw;
        // Rows about wrong fields need an entity that exists, or they would fail on the lookup
        // instead. There is just one Thing, which is why the row expecting 2 entities fails.
        tw.create("Thing")->addComponent<Counter>();
        auto& script = tw->addModule<ScriptRunner>();
        std::string error;
        // json::parse throws on malformed text by default, so each row must be well-formed JSON
        // that is wrong only in its content.
        bool loaded = script.load(nlohmann::json::parse(c.script), error);
        if (c.loadError) {
            EXPECT_FALSE(loaded);
            EXPECT_NE(error.find(c.loadError), std::string::npos) << error;
            // A refused script is not stepped, and its runError is null, so the checks below must
            // be skipped.
            continue;
        }
        // A failure here ends the whole test, not just this row, so the later rows go unchecked.
        ASSERT_TRUE(loaded) << error;
        // One step of the world is enough because each script that gets this far holds a single
        // step.
        tw.step();
        EXPECT_TRUE(script.failed());
        EXPECT_NE(script.error().find(c.runError), std::string::npos) << script.error();
    }
}

// The kind of file has to be tested before reading. /dev/zero never reaches an end, so without
// that test this case would hang or exhaust memory instead of failing.
TEST_F(SessionTest, ScriptFilesThatAreFoldersOrEndlessAreRefused) {
    RunOptions o;
    o.script = std::filesystem::temp_directory_path().string();
    TestWorld tw;
    // Created before the calls, since addScript reports its reason to the log and gives back only
    // false.
    LogCapture log;
    ScriptRunner* script = nullptr;
    nlohmann::json doc;
    EXPECT_FALSE(addScript(tw.world(), o, script, doc));
    EXPECT_EQ(log.count("is a folder, not a file"), 1);
    o.script = "/dev/zero";
    EXPECT_FALSE(addScript(tw.world(), o, script, doc));
    // The folder and the device have different messages, so each count of 1 belongs to its own
    // call.
    EXPECT_EQ(log.count("is not a regular file"), 1);
}

// Dumps a fixture scene of three entities and samples the result: scene name and index, the order
// of entities, parent names, positions and component names.
TEST_F(SessionTest, DumpListsEveryEntityWithPlacementAndComponents) {
    WorldOptions o;
    o.assetRoot = kFixtureAssets;
    TestWorld tw(o);
    std::string errors;
    ASSERT_TRUE(tw->loadSceneNow(kFixtureAssets + "/scenes/00_Tiny.json", &errors)) << errors;
    nlohmann::json d = dumpWorld(tw.world());
    EXPECT_EQ(d["scene"], "00_Tiny");
    // The scene was loaded by path, yet the dump still gives its place in the scene list.
    EXPECT_EQ(d["sceneIndex"], 0);
    // Must hold before index 2 is used: on a non-const json array, operator[] past the end fills
    // the array with nulls instead of reporting an error.
    ASSERT_EQ(d["entities"].size(), 3u);
    auto lid = d["entities"][2];
    EXPECT_EQ(lid["name"], "Lid");
    EXPECT_EQ(lid["parent"], "Box");
    EXPECT_FLOAT_EQ(lid["position"][1].get<float>(), 1.5f);
    EXPECT_EQ(d["entities"][0]["components"][0], "Camera");
}

// The count is exact, so the fixture assets must hold just one fault. Adding another broken scene
// or template there makes this test fail.
TEST_F(SessionTest, CheckScenesReportsEveryBrokenFile) {
    WorldOptions o;
    o.assetRoot = kFixtureAssets;
    TestWorld tw(o);
    auto errors = checkAllScenes(tw.world());
    // Asserted because errors[0] is read next and would be out of bounds on an empty list.
    ASSERT_EQ(errors.size(), 1u);
    // The message joins the path below the asset root, the JSON path of the faulty value and the
    // reason, so a reader can go straight to the field.
    EXPECT_NE(
        errors[0].find(
            "scenes/01_Broken.json: $.entities[0].components[0].fieldOfView: expected a number"),
        std::string::npos)
        << errors[0];
}

// Links that loop and pipes under templates/ are reported as faults of their own; the
// check neither throws nor waits on the pipe.
TEST_F(SessionTest, CheckScenesReportsLoopingLinksAndPipes) {
    TestWorld tw;
    tw.writeAsset("scenes/00_Only.json", R"({"name": "Only", "entities": []})");
    // writeAsset returns the path of the file it wrote. Its parent is the templates folder, where
    // the links and the pipe are placed by hand.
    std::filesystem::path templates = tw.writeAsset("templates/good.json", R"({"name": "G"})");
    templates = templates.parent_path();
    // The first argument is the target, read relative to the folder of the link. So a.json leads
    // to b.json and back again, and neither ever reaches a file. The target need not exist yet,
    // which allows this order.
    std::filesystem::create_symlink("b.json", templates / "a.json");
    std::filesystem::create_symlink("a.json", templates / "b.json");
    // Opening a pipe for reading normally blocks until something opens it for writing, and nothing
    // here does. The check therefore has to look at the file type before it opens the file.
    ASSERT_EQ(::mkfifo((templates / "pipe.json").c_str(), 0600), 0);
    // Joined into one text, so the order of the errors does not matter and a failure prints them
    // all.
    std::string all;
    for (const std::string& e : checkAllScenes(tw.world()))
        all += e + "\n";
    EXPECT_NE(all.find("templates/a.json"), std::string::npos) << all;
    EXPECT_NE(all.find("templates/b.json"), std::string::npos) << all;
    EXPECT_NE(all.find("templates/pipe.json: is not a regular file"), std::string::npos) << all;
    // The control case: a valid template beside the faulty ones must not be reported.
    EXPECT_EQ(all.find("good.json"), std::string::npos) << all;
}

// "--scene" takes digits as an index into the list and anything else as a file.
TEST_F(SessionTest, StartSceneIndicesAreWholeAndInRange) {
    WorldOptions wo;
    wo.assetRoot = kFixtureAssets;
    struct Case {
        const char* scene;
        const char* error;  // nullptr: loads
    };
    // 4294967296 is 2^32 and would become 0 if cut to 32 bits, and 4294967297 would become 1, so
    // both would quietly pick a scene from the list. The longest number does not fit 64 bits
    // either. " 0" and "0junk" hold a character that is not a digit, so they count as file names,
    // though a lenient number parser would read 0 from both.
    const Case cases[] = {
        {"0", nullptr},
        {"4294967296", "no scene with index 4294967296"},
        {"4294967297", "no scene with index 4294967297"},
        {"99999999999999999999999", "no scene with index 99999999999999999999999"},
        {" 0", " 0: cannot open the file"},
        {"0junk", "0junk: cannot open the file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        TestWorld tw(wo);
        RunOptions o;
        o.scene = c.scene;
        std::string error;
        bool ok = loadStartScene(tw.world(), o, error);
        // A null error in the row means success, so this one comparison covers both kinds of row.
        EXPECT_EQ(ok, c.error == nullptr) << error;
        if (c.error) {
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
}

// Parses one bad command line per row, then one good line that combines several options and shows
// that the values arrive in RunOptions.
TEST_F(SessionTest, OptionsRefuseBadValues) {
    struct Case {
        // Holds the arguments without the program name, which the loop puts in front.
        std::vector<const char*> args;
        const char* error;
    };
    // One character over the 4096 limit. The table keeps a pointer into this string, so it must
    // stay alive and unchanged until the loop is done.
    const std::string tooLong(4097, 'a');
    // Many rows are inputs that lenient parsers accept: leading blanks, a plus sign, trailing
    // text, "inf" and "nan". Others would wrap to a believable value, such as 4294967306, which is
    // 2^32 + 10 and would turn into a body budget of 10.
    const Case cases[] = {
        {{"--seconds", "soon"}, "--seconds needs a number"},
        {{"--seconds", "-1"}, "--seconds needs a number"},
        {{"--size", "big"}, "--size needs WIDTHxHEIGHT"},
        {{"--size", "10x10"}, "--size needs WIDTHxHEIGHT"},
        {{"--scene"}, "--scene needs a value"},
        {{"--frobnicate"}, "unknown option"},
        {{"--seed", "-1"}, "--seed needs a whole number"},
        {{"--seed", "4294967296"}, "--seed needs a whole number"},
        {{"--seed", "99999999999999999999999"}, "--seed needs a whole number"},
        {{"--seed", "+3"}, "--seed needs a whole number"},
        {{"--seed", " 3"}, "--seed needs a whole number"},
        {{"--size", "1280x720junk"}, "--size needs WIDTHxHEIGHT"},
        {{"--size", " 1280x720"}, "--size needs WIDTHxHEIGHT"},
        {{"--size", "1280x 720"}, "--size needs WIDTHxHEIGHT"},
        {{"--size", "99999999999x720"}, "--size needs WIDTHxHEIGHT"},
        {{"--clip-size", "8x8"}, "--clip-size needs WIDTHxHEIGHT, each 16..4096"},
        {{"--clip-size", "320x5000"}, "--clip-size needs WIDTHxHEIGHT, each 16..4096"},
        {{"--clip-fps", "0"}, "--clip-fps needs a whole number from 1 to 60"},
        {{"--clip-fps", "61"}, "--clip-fps needs a whole number from 1 to 60"},
        {{"--clip-fps", "24.5"}, "--clip-fps needs a whole number from 1 to 60"},
        {{"--clip", ""}, "--clip needs a file name of 1..4096 characters"},
        {{"--seconds", " 2"}, "--seconds needs a number"},
        {{"--seconds", "2s"}, "--seconds needs a number"},
        {{"--seconds", "inf"}, "--seconds needs a number"},
        {{"--seconds", "nan"}, "--seconds needs a number"},
        {{"--body-budget", "10 "}, "--body-budget needs a whole number"},
        {{"--body-budget", "4294967306"}, "--body-budget needs a whole number"},
        {{"--save"}, "--save needs a value"},
        {{"--load", ""}, "--load needs a file name of 1..4096 characters"},
        {{"--import"}, "--import needs a value"},
        {{"--import", tooLong.c_str()}, "--import needs a file name of 1..4096 characters"},
        {{"--physics-threads", "0"},
         "--physics-threads needs a whole number from 1 to 8, got \"0\""},
        {{"--physics-threads", "9"}, "--physics-threads needs a whole number from 1 to 8"},
        {{"--physics-threads", "-2"}, "--physics-threads needs a whole number from 1 to 8"},
        {{"--physics-threads", "+2"}, "--physics-threads needs a whole number from 1 to 8"},
        {{"--physics-threads", " 2"}, "--physics-threads needs a whole number from 1 to 8"},
        {{"--physics-threads", "2.5"}, "--physics-threads needs a whole number from 1 to 8"},
        {{"--physics-threads", "four"}, "--physics-threads needs a whole number from 1 to 8"},
        {{"--physics-threads", ""}, "--physics-threads needs a whole number from 1 to 8"},
        {{"--physics-threads"}, "--physics-threads needs a value"},
        {{"--pixel-ratio", "0.5"}, "--pixel-ratio needs a number from 1 to 4"},
        {{"--pixel-ratio", "3x"}, "--pixel-ratio needs a number from 1 to 4"},
        {{"--safe-area", "1,2,3"}, "--safe-area needs four insets"},
        {{"--safe-area", "1,2,3,4,5"}, "--safe-area needs four insets"},
        {{"--safe-area", "1,2,-3,4"}, "--safe-area needs four insets"},
        {{"--safe-area", "1,2,3,900"}, "--safe-area needs four insets"},
    };
    for (const auto& c : cases) {
        // Built like the argv of main, with the program name at index 0, but with no null pointer
        // after the last entry. The parser has to stop at the count, which matters for rows such
        // as "--scene" whose value is absent. The casts only fit the signature; literals must not
        // be written to.
        std::vector<char*> argv{const_cast<char*>("sandbox")};
        for (const char* a : c.args)
            argv.push_back(const_cast<char*>(a));
        RunOptions o;
        std::string error;
        EXPECT_FALSE(parseOptions(static_cast<int>(argv.size()), argv.data(), o, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    std::vector<char*> good{const_cast<char*>("sandbox"),
                            const_cast<char*>("--headless"),
                            const_cast<char*>("--size"),
                            const_cast<char*>("800x600"),
                            const_cast<char*>("--seconds"),
                            const_cast<char*>("2.5"),
                            const_cast<char*>("--physics-threads"),
                            const_cast<char*>("8"),
                            const_cast<char*>("--pixel-ratio"),
                            const_cast<char*>("3"),
                            const_cast<char*>("--safe-area"),
                            const_cast<char*>("47,0,47,21")};
    RunOptions o;
    std::string error;
    // Asserted because seconds and pixelRatio are dereferenced below and are only sure to be set
    // after a successful parse.
    ASSERT_TRUE(parseOptions(static_cast<int>(good.size()), good.data(), o, error)) << error;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.width, 800);
    EXPECT_FLOAT_EQ(*o.seconds, 2.5f);
    // 8 is the top of the allowed range, next to the refused 9 in the table.
    EXPECT_EQ(o.physicsThreads, 8);
    EXPECT_FLOAT_EQ(*o.pixelRatio, 3.0f);
    // The outer parentheses keep the preprocessor from splitting the macro argument at the commas
    // inside the braces.
    EXPECT_EQ(o.safeArea, (std::array<float, 4>{47, 0, 47, 21}));
}

}  // namespace
}  // namespace sb
