/*
 * Checks templateWarnings from both sides: the game's own templates must give no warning, and a
 * template written with parts left out must give the expected ones. Both tests join the warnings
 * into one text, so their order does not matter.
 */
#include <gtest/gtest.h>

#include "session/check_scenes.h"
#include "support/test_world.h"

namespace sb {
namespace {

using test::TestWorld;

TEST(TemplateWarnings, TheGamesOwnTemplatesLackNothingTheirExplosivesUse) {
    WorldOptions o;
    o.assetRoot = defaultAssetRoot();
    TestWorld tw(o);
    auto warnings = templateWarnings(tw.world());
    std::string all;
    for (const auto& w : warnings)
        all += w + "\n";
    EXPECT_TRUE(warnings.empty()) << all;
}

TEST(TemplateWarnings, ABombWithoutItsPartsIsNamedWithWhatItLacks) {
    TestWorld tw;
    // Petard is a child entity, so the check has to descend into children to find its faults.
    tw.writeAsset("templates/bare.json", R"({"name": "Bare", "components": [
        {"type": "action_Explosion", "enabled": false},
        {"type": "obj_SelfDestroyer"},
        {"type": "bomb_Exp02"}],
      "children": [{"name": "Petard", "components": [{"type": "bomb_petard", "petardCount": 2}]}]})");
    auto warnings = templateWarnings(tw.world());
    std::string all;
    for (const auto& w : warnings)
        all += w + "\n";
    // Only these fragments are required; further warnings would not fail the loop.
    for (const char* expected :
         {"templates/bare.json: action_Explosion on \"Bare\" expects an AudioSource on its entity",
          "action_Explosion on \"Bare\" expects ExplosionEffect to be set",
          "starts switched off beside a running obj_SelfDestroyer",
          "bomb_petard on \"Petard\" expects a RigidBody on its entity",
          "bomb_petard on \"Petard\" has fewer crackers than bursts"})
        EXPECT_NE(all.find(expected), std::string::npos) << expected << "\n" << all;
    // An action_Explosion on the same entity satisfies bomb_Exp02, even though it is switched off.
    EXPECT_EQ(all.find("bomb_Exp02"), std::string::npos) << "its explosion is there";
}

}  // namespace
}  // namespace sb
