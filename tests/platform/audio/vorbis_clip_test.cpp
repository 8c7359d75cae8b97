/*
 * Checks the Ogg Vorbis side of clip loading against the WAV files the build makes from the same
 * sounds. parseClip takes the bytes of either format, so both versions of a clip go through the
 * same call and are compared by rate, channels, length and loudness. Other tests feed it damaged
 * data, and ask the asset loader for a WAV path where only an Ogg file exists. All of them need
 * the encoded clips and skip when the build has none.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "audio_fixture.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/vorbis_clip.h"
#include "platform/core/asset_root.h"
#include "platform/data/asset.h"
#include "support/test_world.h"

namespace sb {
namespace {

namespace fs = std::filesystem;

// The build encodes every synthesised clip with oggenc as well (tools/soundsynth).
const fs::path kWavs = sb::generatedAssetRoot() / "sounds";
const fs::path kOggs = sb::generatedAssetRoot() / "sounds-ogg";

// A file that cannot be opened gives an empty vector, not an error, so it shows up later when
// parseClip refuses the bytes.
std::vector<uint8_t> readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The result is in raw sample steps, not a fraction of full scale. The cast to double comes before
// the product, and an empty clip gives 0 instead of a division by zero.
double rms(const AudioClip& clip) {
    double sum = 0.0;
    for (int16_t s : clip.samples)
        sum += double(s) * s;
    return clip.samples.empty() ? 0.0 : std::sqrt(sum / clip.samples.size());
}

// Has to be a macro: GTEST_SKIP returns from the function it stands in, so inside a helper it
// would leave the helper and let the test run on.
#define SKIP_WITHOUT_OGGS()                            \
    if (!fs::exists(kOggs / "explosion_1.ogg"))        \
    GTEST_SKIP() << "no Ogg Vorbis clips in " << kOggs \
                 << ": the build found no oggenc (Debian's vorbis-tools, tools/install-deps.sh)"

TEST(OggVorbisClip, EveryEncodedClipDecodesLikeItsWav) {
    SKIP_WITHOUT_OGGS();
    int count = 0;
    for (const auto& entry : fs::directory_iterator(kOggs)) {
        std::string name = entry.path().stem().string();
        AudioClip ogg, wav;
        std::string error;
        ASSERT_TRUE(parseClip(readFile(entry.path()), ogg, error)) << name << ": " << error;
        ASSERT_TRUE(parseClip(readFile(kWavs / (name + ".wav")), wav, error))
            << name << ": " << error;
        EXPECT_EQ(ogg.sampleRate, wav.sampleRate) << name;
        EXPECT_EQ(ogg.channels, wav.channels) << name;
        // Lossy coding changes the samples, so the clips are compared by overall figures. With a
        // WAV of RMS 2000 the loudness may differ by 0.15 * 2000 + 30 = 330; the fixed 30 leaves
        // room for very quiet clips.
        EXPECT_NEAR(ogg.length(), wav.length(), 0.01f) << name;
        // Lossy, but as loud: a wrong sample format or channel order would show here.
        EXPECT_NEAR(rms(ogg), rms(wav), 0.15 * rms(wav) + 30.0) << name;
        ++count;
    }
    // Keeps a nearly empty folder from passing without real comparisons.
    EXPECT_GT(count, 10);
}

TEST(OggVorbisClip, RefusesDamagedFilesWithTheReason) {
    SKIP_WITHOUT_OGGS();
    std::vector<uint8_t> good = readFile(kOggs / "explosion_1.ogg");
    auto bytes = [](const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); };
    std::vector<uint8_t> headersOnly(good.begin(), good.begin() + 200);
    std::vector<uint8_t> scrambled = good;
    // The first 60 bytes stay as they were, so the data still begins as an Ogg file and the
    // failure has to be found further in. From there one byte in seven is changed.
    for (size_t i = 60; i < scrambled.size(); i += 7)
        scrambled[i] ^= 0x5a;
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reason;
    } cases[] = {
        {"empty", {}, "neither a RIFF/WAVE nor an Ogg Vorbis file"},
        {"text", bytes("hello, not a sound"), "neither a RIFF/WAVE nor an Ogg Vorbis file"},
        {"only the capture pattern", bytes("OggS"), "Ogg"},
        {"Ogg page of nonsense", bytes(std::string("OggS").append(200, 'x')), "Ogg"},
        {"cut inside the headers", headersOnly, ""},
        {"scrambled", scrambled, ""},
    };
    for (const Case& c : cases) {
        AudioClip clip;
        std::string error;
        EXPECT_FALSE(parseClip(c.bytes, clip, error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    }
}

TEST(OggVorbisClip, AWavPathFindsItsCompressedTwin) {
    SKIP_WITHOUT_OGGS();
    test::TestWorld w;
    std::vector<uint8_t> ogg = readFile(kOggs / "explosion_1.ogg");
    // The name differs from explosion_1, so the build's own clip of that name cannot answer the
    // request.
    w.writeAsset("sounds/packed.ogg", std::string(ogg.begin(), ogg.end()));
    auto clip = w->assets().get<AudioClip>("sounds/packed.wav");
    ASSERT_TRUE(clip);
    EXPECT_FALSE(clip->isSilent()) << w.log().dump();
    // The clip keeps the path it was asked for, although its samples came from the .ogg file.
    EXPECT_EQ(clip->path, "sounds/packed.wav");

    // The uncompressed file wins where both are there.
    w.writeAsset("sounds/packed.wav", test::wavBytes({.frames = 100}));
    EXPECT_EQ(resolveClipFile(w->assetRoot().string(), "sounds/packed.wav"),
              (w->assetRoot() / "sounds/packed.wav").string());
}

}  // namespace
}  // namespace sb
