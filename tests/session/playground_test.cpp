#include <fstream>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "platform/audio/audio.h"
#include "platform/data/scene_list.h"
#include "platform/scene/world.h"
#include "session/dump.h"
#include "session/script_runner.h"
#include "support/test_world.h"

namespace sb {
namespace {

using nlohmann::json;
using test::TestWorld;

const char* kScript = SANDBOX_TEST_FIXTURES "/../session/playground.json";

// The dump's entities by name (the last one of each name).
std::map<std::string, json> byName(const json& dump) {
    std::map<std::string, json> out;
    for (const json& e : dump["entities"])
        out[e["name"].get<std::string>()] = e;
    return out;
}

// Runs the Playground session: every prop and structure spawned by taps, the cart pushed,
// a crate copied and another grown, the ball deleted, then everything. The world is dumped
// at each of the script's markers.
class PlaygroundSession : public ::testing::Test {
protected:
    TestWorld tw{TestWorld::gameAssets()};
    std::map<std::string, json> dumps;

    void run() {
        std::ifstream in(kScript);
        ASSERT_TRUE(in) << kScript;
        auto& script = tw->addModule<ScriptRunner>();
        std::string error;
        ASSERT_TRUE(script.load(json::parse(in), error)) << error;
        const SceneEntry* entry = tw->sceneList().byIndex(2);
        ASSERT_TRUE(entry);
        ASSERT_TRUE(tw->loadSceneNow(entry->file, &error, entry->index)) << error;
        const char* markers[] = {"playground: spawned", "playground: cart pushed",
                                 "playground: crate grown", "playground: done"};
        for (int frame = 0; frame < 60 * 120 && !script.finished() && !script.failed(); ++frame) {
            tw.step(1);
            for (const char* m : markers)
                if (!dumps.count(m) && tw.log().contains(m)) dumps[m] = dumpWorld(tw.world());
        }
        tw.step(1);
        dumps["end"] = dumpWorld(tw.world());
        ASSERT_FALSE(script.failed()) << script.error() << "\n" << tw.log().dump();
        ASSERT_TRUE(script.finished());
    }
};

TEST_F(PlaygroundSession, TapsSpawnPushCopyGrowAndClearTheMap) {
    run();
    ASSERT_FALSE(HasFatalFailure());
    const char* spawned[] = {"SmallRamp",  "BigRamp",     "Wall",   "Tower",
                             "SmallCrate", "BigCrate",    "Barrel", "Ball",
                             "Plank",      "TrafficCone", "Tyre",   "Cart"};
    auto afterSpawns = byName(dumps["playground: spawned"]);
    for (const char* name : spawned) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(afterSpawns.count(name));
        const json& body = afterSpawns[name]["state"]["RigidBody"];
        bool structure = std::string(name) == "SmallRamp" || std::string(name) == "BigRamp" ||
                         std::string(name) == "Wall" || std::string(name) == "Tower";
        EXPECT_EQ(body["isKinematic"].get<bool>(), structure);
        // Everything came to rest where it was created, on the ground.
        EXPECT_LT(afterSpawns[name]["position"][1].get<float>(), 1.5f);
    }

    // The cart rolls along its own X axis (it stands unturned).
    auto afterPush = byName(dumps["playground: cart pushed"]);
    ASSERT_TRUE(afterPush.count("Cart")) << dumps["playground: cart pushed"].dump(1);
    const json& cart = afterPush["Cart"]["state"]["RigidBody"];
    EXPECT_GT(cart["velocity"][0].get<float>(), 0.5f) << cart.dump();
    EXPECT_TRUE(tw.log().contains("Вектор тележки:(1.00, ")) << tw.log().dump();

    auto grown = byName(dumps["playground: crate grown"]);
    EXPECT_NEAR(grown["BigCrate"]["scale"][0].get<float>(), 1.5f, 1e-3f);

    auto end = byName(dumps["end"]);
    for (const char* name : spawned)
        EXPECT_FALSE(end.count(name)) << name;
    for (const char* fixed : {"Ground", "WallNorth", "WallWest", "WallEast", "Platform", "Ramp"})
        EXPECT_TRUE(end.count(fixed)) << fixed;

    // Creation sounds and the cart's push were heard from their own entities.
    int pops = 0, cartPushes = 0;
    for (const PlaybackRecord& p : tw->module<Audio>()->recorded()) {
        if (p.clip == "sounds/spawn_pop.wav") ++pops;
        if (p.clip == "sounds/cart_push.wav" && p.source == "Cart") ++cartPushes;
    }
    EXPECT_GE(pops, 5);
    EXPECT_EQ(cartPushes, 1);
}

}  // namespace
}  // namespace sb
