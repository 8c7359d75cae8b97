#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/audio/audio_backend.h"

namespace sb {

// What a playback was, as tests and headless runs read it back.
struct PlaybackRecord {
    std::string clip;    // asset path of the clip
    std::string source;  // entity name of the source; empty for a playback at a point
    Vector3 position;
    double gameTime = 0.0;
    float volume = 1.0f;
};

// Plays nothing; a voice lasts as long as its clip would play (its length over its pitch) in
// real time, and a looping voice lasts until stopped. While told to, it also keeps a record of
// every playback for tests to read back. The game never reads one, and a long session without
// a sound device plays tens of thousands of sounds: off by default.
class SilentBackend final : public AudioBackend {
public:
    VoiceId play(const PlayRequest& request) override;
    void stop(VoiceId voice) override { voices_.erase(voice); }
    bool isPlaying(VoiceId voice) const override { return voices_.count(voice) != 0; }
    void setVoicePosition(VoiceId, Vector3) override {}
    void setListener(Vector3 position, Vector3 forward, Vector3 up) override;
    void update(float realElapsed) override;

    void setRecording(bool on) { recording_ = on; }
    const std::vector<PlaybackRecord>& recorded() const { return recorded_; }
    void clearRecorded() { recorded_.clear(); }
    Vector3 listenerPosition() const { return listener_; }
    Vector3 listenerForward() const { return listenerForward_; }
    int playingCount() const { return static_cast<int>(voices_.size()); }

private:
    struct Voice {
        double remaining;
        bool loop;
    };
    std::map<VoiceId, Voice> voices_;
    std::vector<PlaybackRecord> recorded_;
    bool recording_ = false;
    VoiceId next_ = 1;
    Vector3 listener_;
    Vector3 listenerForward_ = Vector3::forward();
};

}  // namespace sb
