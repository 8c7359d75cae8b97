/*
 * Turns a clip path into decoded 16-bit samples for the asset cache. The registered loader
 * resolves the path to a file, reads it whole and hands the bytes to parseClip, which picks the
 * WAV or Ogg Vorbis decoder from the first four bytes. A file that does not exist yields an empty
 * clip and a log line, while one that exists but cannot be read or decoded makes the load fail.
 */
#include "platform/audio/audio_clip.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/audio/vorbis_clip.h"
#include "platform/core/asset_root.h"
#include "platform/core/log.h"
#include "platform/data/asset.h"
#include "platform/data/json_file.h"
#include "platform/scene/world.h"

namespace sb {

namespace {

// Assembles little-endian bytes whatever the machine's own order: 44 AC 00 00 gives 0xAC44 =
// 44100. The casts come before the shifts so that a high top byte does not overflow a signed int.
uint32_t readU32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t readU16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;

}  // namespace

bool parseWav(const std::vector<uint8_t>& bytes, AudioClip& out, std::string& error) {
    const size_t size = bytes.size();
    const uint8_t* b = bytes.data();
    if (size < 12 || std::string(reinterpret_cast<const char*>(b), 4) != "RIFF" ||
        std::string(reinterpret_cast<const char*>(b + 8), 4) != "WAVE") {
        error = "not a RIFF/WAVE file";
        return false;
    }
    bool haveFormat = false;
    uint16_t channels = 0, bits = 0;
    uint32_t rate = 0;
    size_t pos = 12;
    // Walks the chunks after the 12-byte header until the sample data is found, skipping unknown
    // ones by their length. A 5-byte chunk whose body starts at 20 is followed by a chunk at 20 +
    // 5 + 1 = 26.
    while (pos + 8 <= size) {
        std::string id(reinterpret_cast<const char*>(b + pos), 4);
        uint32_t length = readU32(b + pos + 4);
        size_t body = pos + 8;
        // The loop condition keeps body within size, so this subtraction cannot wrap, whereas body
        // + length could where size_t has 32 bits.
        if (length > size - body) {
            error = "chunk \"" + id + "\" runs past the end of the file (truncated?)";
            return false;
        }
        if (id == "fmt ") {
            if (length < 16) {
                error = "format chunk too short";
                return false;
            }
            uint16_t format = readU16(b + body);
            channels = readU16(b + body + 2);
            rate = readU32(b + body + 4);
            bits = readU16(b + body + 14);
            // An extensible header carries the real format in its sub-format GUID.
            if (format == kFormatExtensible && length >= 26) format = readU16(b + body + 24);
            // An extensible header shorter than 26 bytes keeps its marker value and is refused
            // here too.
            if (format != kFormatPcm) {
                error =
                    "compressed or float sample format " + std::to_string(format) + " (only PCM)";
                return false;
            }
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat) {
                error = "data chunk before the format chunk";
                return false;
            }
            if (bits != 16) {
                error = std::to_string(bits) + "-bit samples (only 16-bit)";
                return false;
            }
            if (channels != 1 && channels != 2) {
                error = std::to_string(channels) + " channels (only mono or stereo)";
                return false;
            }
            if (rate == 0 || rate > 384000) {
                error = "sample rate " + std::to_string(rate) + " Hz is out of range";
                return false;
            }
            // Only whole frames are kept: 10 bytes of stereo data make 10 / 4 = 2 frames, so 4
            // samples, and the last 2 bytes are ignored.
            size_t frameBytes = size_t(2) * channels;
            size_t frames = length / frameBytes;
            out.sampleRate = static_cast<int>(rate);
            out.channels = channels;
            out.samples.resize(frames * channels);
            for (size_t i = 0; i < out.samples.size(); ++i)
                out.samples[i] = static_cast<int16_t>(readU16(b + body + 2 * i));
            return true;
        }
        // Chunks are padded to an even length.
        pos = body + length + (length & 1u);
    }
    error = haveFormat ? "no data chunk" : "no format chunk";
    return false;
}

bool parseClip(const std::vector<uint8_t>& bytes, AudioClip& out, std::string& error) {
    if (bytes.size() >= 4 && std::equal(bytes.begin(), bytes.begin() + 4, "OggS"))
        return parseOggVorbis(bytes, out, error);
    if (bytes.size() >= 4 && std::equal(bytes.begin(), bytes.begin() + 4, "RIFF"))
        return parseWav(bytes, out, error);
    error = "neither a RIFF/WAVE nor an Ogg Vorbis file";
    return false;
}

// The exact name is tried in both folders before any twin: for "sounds/hit.wav" the order is asset
// .wav, generated .wav, asset .ogg, generated .ogg. When none exists the asset folder path is
// returned anyway, so the caller has to check that the file is there.
std::string resolveClipFile(const std::string& assetRoot, const std::string& path) {
    std::vector<std::filesystem::path> places = {std::filesystem::path(assetRoot) / path};
    if (path.rfind("sounds/", 0) == 0) places.push_back(generatedAssetRoot() / path);
    std::error_code ec;
    for (const auto& place : places)
        if (std::filesystem::exists(place, ec)) return place.string();
    // Iterates by copy, because replace_extension changes the path in place and the fallback below
    // needs the original name.
    for (auto place : places)
        if (place.extension() == ".wav" &&
            std::filesystem::exists(place.replace_extension(".ogg"), ec))
            return place.string();
    return places.front().string();
}

namespace {
// Ten minutes of 48 kHz stereo: far above any clip of the game.
constexpr std::size_t kMaxClipBytes = std::size_t{128} << 20;
}  // namespace

void registerAudioClipLoader() {
    AssetCache::registerLoader<AudioClip>([](AssetCache& cache, const std::string& path,
                                             std::string& error) -> std::shared_ptr<const void> {
        auto clip = std::make_shared<AudioClip>();
        clip->path = path;
        std::string file = resolveClipFile(cache.world().assetRoot().string(), path);
        std::error_code ec;
        if (!std::filesystem::exists(file, ec)) {
            Log::error("sound clip \"" + path + "\": cannot open " + file + "; it plays silent");
            return clip;
        }
        std::string text;
        // The limit is 134,217,728 bytes; ten minutes of 48 kHz stereo take 600 * 48000 * 4 =
        // 115,200,000.
        if (!readTextFile(file, path, kMaxClipBytes, text, error)) return nullptr;
        std::vector<uint8_t> bytes(text.begin(), text.end());
        AudioClip parsed;
        std::string why;
        // A file of another kind is refused as every asset of the wrong kind is; only a
        // missing one plays silent (the build's own clips stand in for absent ones).
        if (!parseClip(bytes, parsed, why)) {
            error = "sound clip \"" + path + "\": " + why;
            return nullptr;
        }
        // The move below replaces the whole clip, including the path set earlier, so the path is
        // set again here.
        parsed.path = path;
        *clip = std::move(parsed);
        return clip;
    });
}

}  // namespace sb
