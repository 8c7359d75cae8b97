#pragma once

#include <cstdint>
#include <vector>

#include "platform/audio/audio_backend.h"

namespace sb {

// How loud a playback reaches the listener: its volume, faded with distance (inverse
// distance, clamped to the source's range) as far as it is positioned.
float audibleGain(const PlayRequest& request, Vector3 listener);

struct VoiceLoudness {
    float gain;
    uint64_t startOrder;  // lower = started earlier
};

// When every voice is busy: the index of the playing voice to give up for a newcomer of
// `newcomerGain` (the quietest, the oldest among equals), or -1 when the newcomer itself
// is the quietest and should be dropped.
int chooseVoiceToDrop(const std::vector<VoiceLoudness>& playing, float newcomerGain);

}  // namespace sb
