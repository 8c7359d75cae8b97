/*
 * Pins down the two plain functions behind voice dropping: audibleGain rates how loud a request is
 * for the listener, and chooseVoiceToDrop picks who gives way when the pool is full. No sound
 * device is involved.
 */
#include <gtest/gtest.h>

#include "platform/audio/voice_pool.h"

namespace sb {
namespace {

TEST(VoicePool, AudibleGainFadesWithDistanceAsFarAsTheVoiceIsPositioned) {
    struct Case {
        float blend, distance, expected;
    } cases[] = {
        {1.0f, 0.5f, 1.0f},     // inside the full-volume range
        {1.0f, 4.0f, 0.25f},    // inverse distance beyond it
        {1.0f, 900.0f, 0.01f},  // no further fading past the range's end (100)
        {0.0f, 900.0f, 1.0f},   // flat voices ignore distance
        {0.5f, 4.0f, 0.625f},   // half of each
    };
    for (const Case& c : cases) {
        PlayRequest r;
        r.volume = 1.0f;
        r.spatialBlend = c.blend;
        r.minDistance = 1.0f;
        r.maxDistance = 100.0f;
        r.position = {c.distance, 0, 0};
        EXPECT_NEAR(audibleGain(r, Vector3::zero()), c.expected, 1e-5)
            << c.blend << " " << c.distance;
    }
    // Volume scales the result: a flat voice at 0.2 stays at 0.2 even 50 units away.
    PlayRequest quiet;
    quiet.volume = 0.2f;
    quiet.spatialBlend = 0.0f;
    EXPECT_FLOAT_EQ(audibleGain(quiet, {50, 0, 0}), 0.2f);
}

TEST(VoicePool, AFullPoolGivesUpItsQuietestVoiceOrTheNewcomer) {
    // The second number orders voices by age, lower being older. The result is an index into the
    // list, not that number: index 1 beats index 3 at equal loudness, and -1 means that no playing
    // voice is dropped.
    std::vector<VoiceLoudness> playing = {{0.5f, 1}, {0.1f, 2}, {0.9f, 3}, {0.1f, 4}};
    EXPECT_EQ(chooseVoiceToDrop(playing, 0.6f), 1) << "the quietest, the older of two equals";
    EXPECT_EQ(chooseVoiceToDrop(playing, 0.1f), 1) << "a newcomer as loud as the quietest wins";
    EXPECT_EQ(chooseVoiceToDrop(playing, 0.05f), -1) << "the newcomer is the quietest";
    EXPECT_EQ(chooseVoiceToDrop({}, 1.0f), -1);
}

}  // namespace
}  // namespace sb
