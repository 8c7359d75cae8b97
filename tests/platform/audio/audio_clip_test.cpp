/*
 * Feeds WAV bytes built in memory to parseWav, then takes clips through the asset loader and scene
 * loading of a test world. The parser tests compare the fields of the filled clip, or look for a
 * piece of the reason left in the error string. The loader tests separate two kinds of trouble: a
 * file that does not exist becomes a silent clip and a log line, while a bad path or bad content
 * makes the scene load fail with an error.
 */
#include <gtest/gtest.h>

#include "audio_fixture.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/data/asset.h"
#include "support/test_world.h"

namespace sb {
namespace {

using test::toBytes;
using test::wavBytes;
using test::WavSpec;

TEST(WavParse, ReadsMonoAndStereoPcmAndSkipsOddChunks) {
    AudioClip mono, stereo;
    std::string error;
    ASSERT_TRUE(parseWav(toBytes(wavBytes({.frames = 441})), mono, error)) << error;
    EXPECT_EQ(mono.channels, 1);
    EXPECT_EQ(mono.sampleRate, 22050);
    EXPECT_EQ(mono.frameCount(), 441);
    EXPECT_FLOAT_EQ(mono.length(), 0.02f);
    // Sample 20 of the generated wave is 12000 * sin(20 * 0.05) = 12000 * sin(1.0), about 10098,
    // so swapped bytes or a shifted data start would show here.
    EXPECT_EQ(mono.samples[20], static_cast<int16_t>(std::lround(12000.0 * std::sin(1.0))));

    // The extra chunk declares 3 bytes and is followed by one pad byte. A parser that moved on by
    // 3 instead of 4 would read the next chunk id one byte too early and miss the data.
    ASSERT_TRUE(parseWav(
        toBytes(wavBytes({.channels = 2, .rate = 48000, .frames = 480, .extraOddChunk = true})),
        stereo, error))
        << error;
    EXPECT_EQ(stereo.channels, 2);
    EXPECT_EQ(stereo.frameCount(), 480);
    EXPECT_FLOAT_EQ(stereo.length(), 0.01f);
}

TEST(WavParse, RefusesWhatItCannotPlayWithTheReason) {
    // The default file holds 2205 mono frames, so 4410 data bytes after a 44-byte head. Without
    // its last 100 bytes the data chunk declares more than is there, and its first 36 bytes end
    // right after the format chunk.
    std::string good = wavBytes({});
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"empty", "", "not a RIFF/WAVE file"},
        {"text", "hello, this is not a sound file", "not a RIFF/WAVE file"},
        {"cut short", good.substr(0, good.size() - 100), "runs past the end"},
        {"8-bit", wavBytes({.bits = 8}), "8-bit samples"},
        {"float", wavBytes({.format = 3, .bits = 32}), "sample format 3"},
        {"surround", wavBytes({.channels = 6}), "6 channels"},
        {"no rate", wavBytes({.rate = 0}), "sample rate 0"},
        {"no data", good.substr(0, 36), "no data chunk"},
        {"no format", std::string("RIFF\0\0\0\0WAVEdata\0\0\0\0", 20),
         "data chunk before the format"},
    };
    for (const Case& c : cases) {
        AudioClip clip;
        std::string error;
        EXPECT_FALSE(parseWav(toBytes(c.bytes), clip, error)) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    }
}

TEST(ClipLoader, AMissingFileGivesASilentClipAndAFileOfAnotherKindIsRefused) {
    test::TestWorld w;
    // Behind the 12-byte RIFF/WAVE head, "nons" reads as a chunk id and "ense" as its
    // little-endian size, which is far more than the bytes that follow.
    w.writeAsset("sounds/broken.wav", "RIFF....WAVEnonsense");
    w.writeAsset("sounds/scene.wav", R"({"name": "not a sound"})");
    auto missing = w->assets().get<AudioClip>("sounds/nowhere.wav");
    ASSERT_TRUE(missing);
    EXPECT_TRUE(missing->isSilent());
    EXPECT_TRUE(w.log().contains("sound clip \"sounds/nowhere.wav\": cannot open"))
        << w.log().dump();

    // A scene naming a missing clip still loads, and playing it is harmless.
    std::string errors;
    ASSERT_TRUE(w.loadSceneText(R"({"name": "s", "entities": [
        {"id": "a", "name": "speaker", "components": [
            {"type": "AudioSource", "clip": "sounds/nowhere.wav"}]}]})",
                                &errors))
        << errors;
    auto* src = w->scene().find("speaker")->getComponent<AudioSource>();
    ASSERT_NE(src, nullptr);
    src->play();
    w.step();
    EXPECT_FALSE(src->isPlaying());

    // A file that is there but no WAV is a fault of the scene, as a material that is no
    // material is: refused with the place that names it.
    struct Case {
        const char* file;
        const char* reason;
    };
    const Case cases[] = {{"sounds/broken.wav", "runs past the end"},
                          {"sounds/scene.wav", "sound clip \"sounds/scene.wav\""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_FALSE(w.loadSceneText(std::string(R"({"name": "s", "entities": [
            {"name": "speaker", "components": [{"type": "AudioSource", "clip": ")") +
                                         c.file + "\"}]}]}",
                                     &errors));
        // The error has to carry the JSON path of the field, here the first component of the first
        // entity, besides the reason.
        EXPECT_NE(errors.find("$.entities[0].components[0].clip: "), std::string::npos) << errors;
        EXPECT_NE(errors.find(c.reason), std::string::npos) << errors;
    }
}

TEST(ClipLoader, UnsafePathsAreRefusedByTheScene) {
    test::TestWorld w;
    std::string errors;
    // A path that climbs out of the asset folder must fail the load, not turn into a silent clip
    // as a missing file does.
    EXPECT_FALSE(w.loadSceneText(R"({"name": "s", "entities": [
        {"id": "a", "name": "speaker", "components": [
            {"type": "AudioSource", "clip": "../outside.wav"}]}]})",
                                 &errors));
    EXPECT_NE(errors.find("outside.wav"), std::string::npos) << errors;
}

TEST(ClipLoader, SoundsComeFromTheAssetsFirstThenFromTheBuiltClips) {
    test::TestWorld w;
    // 100 frames at 22050 Hz last about 4.5 ms, so the frame count tells this file from a
    // synthesised clip of the same name.
    w.writeAsset("sounds/explosion_1.wav", wavBytes({.frames = 100}));
    auto own = w->assets().get<AudioClip>("sounds/explosion_1.wav");
    EXPECT_EQ(own->frameCount(), 100);

    // Not in this asset folder: the synthesised clip of the build.
    auto built = w->assets().get<AudioClip>("sounds/explosion_2.wav");
    ASSERT_TRUE(built);
    EXPECT_FALSE(built->isSilent()) << w.log().dump();
    EXPECT_GT(built->length(), 1.0f);

    // Only sound paths fall back.
    EXPECT_EQ(resolveClipFile("/a", "other/explosion_2.wav"), "/a/other/explosion_2.wav");
}

}  // namespace
}  // namespace sb
