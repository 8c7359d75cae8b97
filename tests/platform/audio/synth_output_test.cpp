/*
 * Compares the clips synthesised by the build with the JSON recipes they come from. The recipe
 * folder decides what is looked at: each recipe's name leads to the WAV of the same name in the
 * generated assets, which is parsed and measured. One test makes sure that the needed recipes
 * exist; the other judges length, loudness, clipping and ending.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/audio/audio_clip.h"
#include "platform/core/asset_root.h"

namespace sb {
namespace {

namespace fs = std::filesystem;

const fs::path kRecipes = sb::defaultAssetRoot() / "sounds" / "recipes";
const fs::path kBuilt = sb::generatedAssetRoot() / "sounds";

// Returns a value, so it can use EXPECT but not ASSERT, which needs a void function. A missing
// file gives no bytes and fails in parseWav; the caller still gets a clip and must check it before
// use.
AudioClip readBuilt(const std::string& name) {
    std::ifstream in(kBuilt / (name + ".wav"), std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    AudioClip clip;
    std::string error;
    EXPECT_TRUE(parseWav(bytes, clip, error)) << name << ": " << error;
    return clip;
}

TEST(SynthesisedClips, EveryClipTheGameNamesHasARecipe) {
    const char* needed[] = {"explosion_1",   "explosion_2",       "explosion_3", "firecracker_1",
                            "firecracker_2", "firecracker_3",     "swing_1",     "swing_2",
                            "swing_3",       "hit_wood_1",        "hit_wood_2",  "hit_wood_3",
                            "hit_metal_1",   "hit_metal_2",       "hit_metal_3", "hit_flesh_1",
                            "hit_flesh_2",   "hit_flesh_3",       "cart_push",   "splash_1",
                            "splash_2",      "blackhole_swallow", "spawn_pop",   "teleport",
                            "ui_click",      "glass_break"};
    for (const char* name : needed)
        EXPECT_TRUE(fs::exists(kRecipes / (std::string(name) + ".json"))) << name;
}

TEST(SynthesisedClips, AreValidOfTheirRecipeLengthAudibleAndNotClipping) {
    std::map<std::string, std::vector<int16_t>> seen;
    for (const auto& entry : fs::directory_iterator(kRecipes)) {
        if (entry.path().extension() != ".json") continue;
        std::string name = entry.path().stem().string();
        std::ifstream in(entry.path());
        nlohmann::json recipe = nlohmann::json::parse(in);
        AudioClip clip = readBuilt(name);
        SCOPED_TRACE(name);
        // Fatal, because the mean and the last sample below need a clip with samples.
        ASSERT_FALSE(clip.isSilent());
        EXPECT_EQ(clip.channels, 1);
        int rate = recipe.value("sampleRate", 44100);
        EXPECT_EQ(clip.sampleRate, rate);
        // A recipe of 0.5 s at the default 44100 Hz must give 22050 frames.
        EXPECT_EQ(clip.frameCount(), std::lround(recipe["length"].get<double>() * rate));

        double peak = 0, sum = 0;
        int fullScale = 0;
        for (int16_t s : clip.samples) {
            double v = std::abs(s / 32768.0);
            peak = std::max(peak, v);
            sum += v * v;
            if (s >= 32767 || s <= -32767) ++fullScale;
        }
        double rms = std::sqrt(sum / clip.samples.size());
        // The peak is measured against 32768, and a sample at 32767 or beyond either way counts as
        // full scale, so a recipe peak of 0.9 stays well below it.
        EXPECT_EQ(fullScale, 0) << "clipping";
        EXPECT_NEAR(peak, recipe.value("peak", 0.9), 0.002) << "the recipe sets the peak";
        // -30 dB is an RMS of about 0.032 of full scale.
        EXPECT_GT(20 * std::log10(rms), -30.0) << "too quiet to hear";
        // No clip may end on a click.
        EXPECT_LT(std::abs(clip.samples.back()), 200);

        // Each clip is compared with those before it, so numbered variants cannot be copies of one
        // sound.
        for (const auto& [other, samples] : seen)
            EXPECT_NE(samples, clip.samples) << "same as " << other;
        seen[name] = clip.samples;
    }
    // Keeps an empty recipe folder from passing; 26 is the number of names required above.
    EXPECT_GE(seen.size(), 26u);
}

}  // namespace
}  // namespace sb
