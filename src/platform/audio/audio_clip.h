#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sb {

// Decoded sound: 16-bit PCM samples, interleaved when stereo. A clip that failed to load
// is kept as a silent clip (no samples) so that the scenes naming it still load.
struct AudioClip {
    static constexpr const char* kAssetKind = "sound clip";

    std::string path;
    int sampleRate = 44100;
    int channels = 1;
    std::vector<int16_t> samples;

    int frameCount() const {
        return channels > 0 ? static_cast<int>(samples.size()) / channels : 0;
    }
    float length() const {
        return sampleRate > 0 ? static_cast<float>(frameCount()) / static_cast<float>(sampleRate)
                              : 0.0f;
    }
    bool isSilent() const { return samples.empty(); }
};

// Parses a RIFF/WAVE file held in memory (PCM, 16 bits, mono or stereo, any rate).
// False, with what is wrong in `error`, for anything else.
bool parseWav(const std::vector<uint8_t>& bytes, AudioClip& out, std::string& error);

// Reads a clip file by what it holds, whatever its name: a RIFF/WAVE or an Ogg Vorbis file.
bool parseClip(const std::vector<uint8_t>& bytes, AudioClip& out, std::string& error);

// Where a clip path is read from: the asset folder first, then (for "sounds/..." paths)
// the folder that the build fills with synthesised clips. Where a ".wav" is in neither, its
// compressed ".ogg" twin is taken (the browser build packs its clips that way).
std::string resolveClipFile(const std::string& assetRoot, const std::string& path);

// Registers the clip loader (WAV and Ogg Vorbis) for Asset<AudioClip> fields.
void registerAudioClipLoader();

}  // namespace sb
