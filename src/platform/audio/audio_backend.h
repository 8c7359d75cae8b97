#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/audio_clip.h"
#include "platform/core/math.h"

namespace sb {

using VoiceId = uint64_t;

// One playback as the game asked for it.
// How far a positioned sound keeps its full level before it fades with distance. A map's
// camera watches from 5 to 30 m away: with a 1 m range a crash 20 m off played at 5 % of
// its level, too faint to hear on a phone.
constexpr float kFullVolumeDistance = 10.0f;

struct PlayRequest {
    std::shared_ptr<const AudioClip> clip;
    std::string clipPath;
    std::string sourceName;  // entity of the source; empty for a playback at a point
    Vector3 position;
    float volume = 1.0f;
    float pitch = 1.0f;
    float spatialBlend = 1.0f;  // 0 = flat (no position), 1 = fully positioned
    float minDistance = kFullVolumeDistance;
    float maxDistance = 500.0f;
    bool loop = false;
    double gameTime = 0.0;
};

// The sound output behind the Audio module. Voices play in real time: the time scale
// never touches them.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // 0 when the playback was dropped.
    virtual VoiceId play(const PlayRequest& request) = 0;
    virtual void stop(VoiceId voice) = 0;
    virtual bool isPlaying(VoiceId voice) const = 0;
    virtual void setVoicePosition(VoiceId voice, Vector3 position) = 0;
    virtual void setListener(Vector3 position, Vector3 forward, Vector3 up) = 0;
    // Once per frame with the real seconds that passed.
    virtual void update(float realElapsed) = 0;
};

}  // namespace sb
