/*
 * Ranks sounds by how loud they reach the listener, so that the quietest gives way when voices run
 * out. Neither function keeps state.
 */
#include "platform/audio/voice_pool.h"

#include <algorithm>

namespace sb {

float audibleGain(const PlayRequest& r, Vector3 listener) {
    float attenuation = 1.0f;
    if (r.minDistance > 0.0f) {
        float maxDistance = std::max(r.minDistance, r.maxDistance);
        float d = std::clamp(Vector3::distance(r.position, listener), r.minDistance, maxDistance);
        // With minDistance 2, a source 8 away is cut to 0.25, and one nearer than 2 stays at 1.
        attenuation = r.minDistance / d;
    }
    float blend = std::clamp(r.spatialBlend, 0.0f, 1.0f);
    return std::max(0.0f, r.volume) * ((1.0f - blend) + blend * attenuation);
}

int chooseVoiceToDrop(const std::vector<VoiceLoudness>& playing, float newcomerGain) {
    if (playing.empty()) return -1;
    auto quietest =
        std::min_element(playing.begin(), playing.end(), [](const auto& a, const auto& b) {
            if (a.gain != b.gain) return a.gain < b.gain;
            return a.startOrder < b.startOrder;
        });
    // A tie goes to the newcomer; only a strictly quieter one is refused.
    if (newcomerGain < quietest->gain) return -1;
    return static_cast<int>(quietest - playing.begin());
}

}  // namespace sb
