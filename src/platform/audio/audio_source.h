#pragma once

#include <optional>
#include <vector>

#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_clip.h"
#include "platform/data/asset.h"
#include "platform/reflect/type_builder.h"

namespace sb {

class Audio;

// A sound emitter on an entity: its own clip (started now or after a delay of game time)
// and any number of overlapping one-shots. Its playbacks follow the entity as it moves
// and end when it is switched off or destroyed.
class AudioSource : public Component {
public:
    Asset<AudioClip> clip;
    float volume = 1.0f;
    float pitch = 1.0f;
    float spatialBlend = 1.0f;                // 0 = flat, 1 = positioned at the entity
    float minDistance = kFullVolumeDistance;  // full volume up to here
    float maxDistance = 500.0f;               // no further fading beyond here
    bool loop = false;
    bool playOnAwake = false;

    static void reflect(TypeBuilder<AudioSource>& t);

    // Starts its own clip from the beginning (cancelling a delayed start).
    void play();
    // Starts its own clip once `seconds` of game time went by; the wait stands still
    // while the time scale is 0.
    void playDelayed(float seconds);
    // Stops its own clip, its one-shots and a delayed start.
    void stop();
    // Plays `clip` once, overlapping whatever this source already plays.
    void playOneShot(const Asset<AudioClip>& oneShot, float volumeScale = 1.0f);
    // Its own clip playing or waiting to start, or a one-shot still playing.
    bool isPlaying() const;

    // A playback of its own at a world point, positioned with the default range.
    static void playClipAtPoint(World& world, const Asset<AudioClip>& clip, Vector3 position,
                                float volume = 1.0f);

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    // Called by the Audio module once per frame.
    void audioFrame(double gameTime);

private:
    Audio* audio() const;
    PlayRequest request(const Asset<AudioClip>& c, float volumeScale) const;
    void startOwnClip();

    VoiceId ownVoice_ = 0;
    std::vector<VoiceId> oneShots_;
    std::optional<double> startAt_;
};

}  // namespace sb
