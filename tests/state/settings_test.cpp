/*
 * Pins down the launch values of the settings, how the levels step and wrap, the multiplier for
 * each level, and that the values survive scene loads. The settings are reached through static
 * members, so they are shared by the whole process, and each test counts on starting from the
 * launch values.
 */
#include <gtest/gtest.h>

#include "interaction/sandbox_fixture.h"
#include "state/global_otherVals.h"
#include "state/staticSettingsHolder.h"

namespace sb::test {
namespace {

using S = staticSettingsHolder;

// The test world puts the settings back to their launch values when each test ends.
class SettingsTest : public ::testing::Test {
protected:
    TestWorld tw;
};

TEST_F(SettingsTest, ALaunchStartsWithSoundOnMiddleLevelsAndTheFirstMapAndMaterial) {
    EXPECT_TRUE(S::Get_SoundStatus());
    EXPECT_EQ(S::Get_PushValue(), 2);
    EXPECT_EQ(S::Get_PushValue_Formatted(), 1.0f);
    EXPECT_EQ(S::Get_ExplosionValue(), 2);
    EXPECT_EQ(S::Get_ExpValue_Formatted(), 1.0f);
    EXPECT_EQ(S::map_selected, 0);
    EXPECT_EQ(global_otherVals::Get_dudeMatVal(), 0);
}

// Push runs over 1..3 and explosion over 1..4, both starting at 2. Three increases of push give 3,
// 1, 2, and two decreases then go 1 and round to 3. Explosion ends the same way, from 2 over 1 to
// 4.
TEST_F(SettingsTest, LevelsStepAndWrapAtTheirEnds) {
    std::vector<int> push;
    for (int i = 0; i < 3; ++i) {
        S::IncreasePush();
        push.push_back(S::Get_PushValue());
    }
    EXPECT_EQ(push, (std::vector<int>{3, 1, 2}));
    S::DecreasePush();
    S::DecreasePush();
    EXPECT_EQ(S::Get_PushValue(), 3);

    std::vector<int> explosion;
    for (int i = 0; i < 4; ++i) {
        S::IncreaseExplosion();
        explosion.push_back(S::Get_ExplosionValue());
    }
    EXPECT_EQ(explosion, (std::vector<int>{3, 4, 1, 2}));
    S::DecreaseExplosion();
    S::DecreaseExplosion();
    EXPECT_EQ(S::Get_ExplosionValue(), 4);
}

TEST_F(SettingsTest, EachLevelHasItsMultiplier) {
    const float push[] = {0.5f, 1.0f, 1.5f};
    for (int level = 1; level <= 3; ++level) {
        // Ends only because IncreasePush cycles through all levels from 1 to 3; a level outside
        // that range would loop for ever.
        while (S::Get_PushValue() != level)
            S::IncreasePush();
        EXPECT_EQ(S::Get_PushValue_Formatted(), push[level - 1]) << level;
    }
    const float explosion[] = {0.5f, 1.0f, 1.5f, 2.0f};
    for (int level = 1; level <= 4; ++level) {
        S::Explosion_power = level;
        EXPECT_EQ(S::Get_ExpValue_Formatted(), explosion[level - 1]) << level;
    }
}

TEST_F(SettingsTest, AnExplosionLevelWrittenOutOfRangeHasNoStrength) {
    // 0 and 5 lie just outside the valid 1..4. INT32_MIN would overflow if 1 were subtracted from
    // it before the range is tested.
    for (int level : {0, -1, 5, 1000, INT32_MIN}) {
        S::Explosion_power = level;
        EXPECT_EQ(S::Get_ExpValue_Formatted(), 0.0f) << level;
    }
}

TEST_F(SettingsTest, TwoFlipsRestoreTheSoundSwitch) {
    S::Change_SoundStatus();
    EXPECT_FALSE(S::Get_SoundStatus());
    S::Change_SoundStatus();
    EXPECT_TRUE(S::Get_SoundStatus());
}

TEST_F(SettingsTest, ValuesAndTheMaterialIndexOutliveSceneLoads) {
    TestWorld tw;
    S::Change_SoundStatus();
    S::IncreasePush();
    S::IncreaseExplosion();
    S::map_selected = 3;
    global_otherVals::Set_dudeMatVal(-7);  // stored as given; its readers decide
    // Loads twice, so that values lost only on replacing an earlier scene would show as well.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(tw.loadSceneText(R"({"name": "Empty", "entities": []})"));
        tw.step(2);
    }
    EXPECT_FALSE(S::Get_SoundStatus());
    EXPECT_EQ(S::Get_PushValue(), 3);
    EXPECT_EQ(S::Get_ExplosionValue(), 3);
    EXPECT_EQ(S::map_selected, 3);
    EXPECT_EQ(global_otherVals::Get_dudeMatVal(), -7);
}

}  // namespace
}  // namespace sb::test
