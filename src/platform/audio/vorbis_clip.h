#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace sb {

// The longest clip the game decodes: the sounds are one-shots of a few seconds, and a file
// that would unpack to more is refused instead of filling memory.
constexpr int kMaxClipSeconds = 600;

// Decodes an Ogg Vorbis file held in memory (mono or stereo, any rate) into 16-bit PCM.
// False, with what is wrong in `error`, for anything else.
bool parseOggVorbis(const std::vector<uint8_t>& bytes, AudioClip& out, std::string& error);

}  // namespace sb
