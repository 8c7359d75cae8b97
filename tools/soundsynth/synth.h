#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace soundsynth {

struct Sound {
    int sampleRate = 44100;
    std::vector<float> samples;  // mono, already scaled to the recipe's peak
};

// Renders one recipe. Same recipe, same samples: every random draw comes from the
// recipe's own seed. False, with the reason, for a recipe it cannot read.
bool render(const nlohmann::json& recipe, Sound& out, std::string& error);

// 16-bit PCM mono RIFF/WAVE bytes.
std::vector<uint8_t> encodeWav(const Sound& sound);

}  // namespace soundsynth
