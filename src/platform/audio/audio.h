#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/audio/audio_backend.h"
#include "platform/audio/silent_backend.h"
#include "platform/scene/ref.h"
#include "platform/scene/world_module.h"

namespace sb {

class AudioSource;

// The sound of one world: its backend, the listener on the main camera, the delayed
// starts of the sources and the positions of playbacks that follow a moving source.
// Playbacks run in real time; only delayed starts wait for game time.
class Audio final : public WorldModule {
public:
    explicit Audio(std::unique_ptr<AudioBackend> backend);
    ~Audio() override;

    AudioBackend& backend() { return *backend_; }
    // The silent backend (it records when told to), or nullptr when the sound really goes out.
    SilentBackend* silent() { return silent_; }
    // Every playback since the silent backend was told to record; always empty when the
    // sound really goes out.
    const std::vector<PlaybackRecord>& recorded() const;
    void clearRecorded();

    VoiceId playAtPoint(const PlayRequest& request);
    // Starts a voice for a source (its own clip or a one-shot) through the backend.
    VoiceId playForSource(const PlayRequest& request);
    // Told of every playback started, at a point or by a source (the instant replay keeps
    // them to play again); one listener, none by default.
    void setPlayListener(std::function<void(const PlayRequest&)> listener) {
        playListener_ = std::move(listener);
    }
    // Sources announce themselves so that their delayed starts and positions are kept up.
    void addSource(AudioSource& source);

    void lateFrame(World& world) override;
    void sceneUnloading(World& world) override;

private:
    std::unique_ptr<AudioBackend> backend_;
    SilentBackend* silent_ = nullptr;
    std::vector<Ref<AudioSource>> sources_;
    std::vector<VoiceId> pointVoices_;
    std::function<void(const PlayRequest&)> playListener_;
};

// Adds the Audio module: the silent backend (not recording) when headless or when no output
// device opens, OpenAL otherwise.
void installAudio(World& world, bool headless);

}  // namespace sb
