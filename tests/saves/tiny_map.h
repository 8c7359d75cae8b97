#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "interaction/catalogue_spawn.h"
#include "platform/data/safe_file.h"
#include "saves/creations.h"
#include "support/test_world.h"

namespace sb::test {

// A tiny map with one body of its own (a crate) and a ball template; the saves of a test go
// to a fresh folder of its own under the test's assets.
class TinyMapTest : public ::testing::Test {
protected:
    static constexpr const char* kTinyMap = R"({"name": "Tiny", "entities": [
        {"name": "Ground", "transform": {"position": [0, -0.5, 0], "scale": [20, 1, 20]},
         "components": [{"type": "BoxCollider"}]},
        {"name": "Crate", "transform": {"position": [3, 0.5, 0]},
         "components": [{"type": "RigidBody"}, {"type": "BoxCollider"}]}]})";

    TestWorld tw;
    std::filesystem::path folder;

    void SetUp() override {
        tw.writeAsset("templates/ball.json", R"({"name": "Ball", "components": [
            {"type": "RigidBody"}, {"type": "BoxCollider", "size": [0.5, 0.5, 0.5]}]})");
        folder = std::filesystem::path(tw->assetRoot()) / "saves";
        std::filesystem::remove_all(folder);
        reload();
    }
    void TearDown() override { setWriteFault({}); }

    void reload() {
        std::string errors;
        ASSERT_TRUE(tw.loadSceneText(kTinyMap, &errors)) << errors;
        tw.step();
    }
    void spawnBalls(int n) {
        auto ball = tw->assets().load<Template>("templates/ball.json");
        ASSERT_TRUE(ball);
        for (int i = 0; i < n; ++i)
            spawnEntry(tw.world(), *ball, {-2.0f + i, 1.0f + i, 0});
        tw.step(5);
    }
    size_t made() { return Creations::of(tw.world())->made().size(); }
};

}  // namespace sb::test
