/*
 * Runs the real OpenAL backend on a driver without hardware and fills its voice pool to see who
 * gives way. Voices are known by the ids play() returns, where 0 means that nothing was started.
 * The steps build on each other, since each one relies on the voices left by those before it.
 */
#ifdef SANDBOX_HAVE_OPENAL

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "platform/audio/openal/openal_backend.h"

namespace sb {
namespace {

// OpenAL Soft's "null" driver mixes without any hardware, so the real backend runs here.
std::unique_ptr<AudioBackend> openNullDevice() {
    ::setenv("ALSOFT_DRIVERS", "null", 1);
    // The reason for a failed open is dropped here; callers see a null backend and skip.
    std::string why;
    return openOpenAlBackend(why);
}

// Five seconds make 5 * 22050 = 110250 samples, long enough that no voice should run out during
// the test.
std::shared_ptr<const AudioClip> tone(float seconds) {
    auto c = std::make_shared<AudioClip>();
    c->path = "sounds/tone.wav";
    c->sampleRate = 22050;
    c->samples.resize(static_cast<size_t>(seconds * c->sampleRate));
    for (size_t i = 0; i < c->samples.size(); ++i)
        c->samples[i] = static_cast<int16_t>(8000 * std::sin(0.1 * static_cast<double>(i)));
    return c;
}

TEST(OpenAlBackend, AFullVoicePoolDropsTheQuietestInsteadOfFailing) {
    auto backend = openNullDevice();
    if (!backend) GTEST_SKIP() << "OpenAL Soft opens no device here";
    PlayRequest r;
    r.clip = tone(5.0f);
    // Without spatial blend, distance plays no part and volume alone ranks the voices.
    r.spatialBlend = 0.0f;
    r.volume = 0.5f;
    std::vector<VoiceId> voices;
    for (int i = 0; i < 64; ++i)
        voices.push_back(backend->play(r));
    for (VoiceId v : voices)
        ASSERT_NE(v, 0u);
    for (VoiceId v : voices)
        EXPECT_TRUE(backend->isPlaying(v));

    r.volume = 0.1f;
    EXPECT_EQ(backend->play(r), 0u) << "the quietest newcomer is the one dropped";

    r.volume = 0.9f;
    VoiceId loud = backend->play(r);
    ASSERT_NE(loud, 0u);
    EXPECT_TRUE(backend->isPlaying(loud));
    EXPECT_FALSE(backend->isPlaying(voices.front())) << "the oldest of the quietest gave way";
    EXPECT_TRUE(backend->isPlaying(voices.back()));

    backend->stop(voices.back());
    EXPECT_FALSE(backend->isPlaying(voices.back()));
    // In a full pool 0.01 would be the quietest and be refused, so an id proves that the stopped
    // voice was reused.
    r.volume = 0.01f;
    EXPECT_NE(backend->play(r), 0u) << "a stopped voice is free again";

    r.clip = std::make_shared<AudioClip>();
    EXPECT_EQ(backend->play(r), 0u) << "a silent clip takes no voice";
}

}  // namespace
}  // namespace sb

#endif
