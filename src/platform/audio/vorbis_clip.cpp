/*
 * Turns an Ogg Vorbis file in memory into interleaved 16-bit samples through stb_vorbis. Cheap
 * checks on the bytes come first, then the decoder opens the stream, and its channel count and
 * rate are checked before any sound is unpacked. The decoder is held by a unique_ptr, so each
 * early return closes it.
 */
#include "platform/audio/vorbis_clip.h"

#include <memory>

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

namespace sb {

namespace {

struct CloseVorbis {
    void operator()(stb_vorbis* v) const { stb_vorbis_close(v); }
};

std::string describe(int code) {
    switch (code) {
        case VORBIS_unexpected_eof:
            return "the file ends early (truncated?)";
        case VORBIS_invalid_first_page:
        case VORBIS_missing_capture_pattern:
            return "not an Ogg file";
        case VORBIS_invalid_stream:
        case VORBIS_invalid_setup:
        case VORBIS_invalid_stream_structure_version:
            return "not an Ogg Vorbis stream";
        case VORBIS_outofmem:
            return "out of memory";
        default:
            return "damaged Ogg Vorbis data (stb_vorbis error " + std::to_string(code) + ")";
    }
}

}  // namespace

bool parseOggVorbis(const std::vector<uint8_t>& bytes, AudioClip& out, std::string& error) {
    if (bytes.size() < 4 || bytes[0] != 'O' || bytes[1] != 'g' || bytes[2] != 'g' ||
        bytes[3] != 'S') {
        error = "not an Ogg file";
        return false;
    }
    // stb_vorbis takes the length as an int, so a larger size would not survive the cast below.
    if (bytes.size() > static_cast<size_t>(INT32_MAX)) {
        error = "file too large";
        return false;
    }
    int code = 0;
    std::unique_ptr<stb_vorbis, CloseVorbis> vorbis(
        stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &code, nullptr));
    if (!vorbis) {
        error = describe(code);
        return false;
    }
    stb_vorbis_info info = stb_vorbis_get_info(vorbis.get());
    if (info.channels != 1 && info.channels != 2) {
        error = std::to_string(info.channels) + " channels (only mono or stereo)";
        return false;
    }
    if (info.sample_rate == 0 || info.sample_rate > 384000) {
        error = "sample rate " + std::to_string(info.sample_rate) + " Hz is out of range";
        return false;
    }
    // Counts single values, not frames: 600 s of stereo at 48000 Hz allows 57,600,000.
    const size_t maxSamples = size_t(kMaxClipSeconds) * info.sample_rate * info.channels;
    std::vector<int16_t> samples;
    short buffer[4096];
    for (;;) {
        // The last argument is the buffer's size in shorts, while the result is frames per
        // channel, so a stereo pass yields at most 2048 frames.
        int frames =
            stb_vorbis_get_samples_short_interleaved(vorbis.get(), info.channels, buffer, 4096);
        if (frames <= 0) break;
        samples.insert(samples.end(), buffer, buffer + size_t(frames) * info.channels);
        // Checked on each pass, so an overlong stream is refused within one buffer of the limit.
        if (samples.size() > maxSamples) {
            error = "longer than " + std::to_string(kMaxClipSeconds) + " s, the limit for a clip";
            return false;
        }
    }
    int trouble = stb_vorbis_get_error(vorbis.get());
    if (samples.empty()) {
        error = trouble ? describe(trouble) : "no sound in the stream";
        return false;
    }
    // The caller's clip is written only from here on, so a failed parse leaves it as it was.
    out.sampleRate = static_cast<int>(info.sample_rate);
    out.channels = info.channels;
    out.samples = std::move(samples);
    return true;
}

}  // namespace sb
