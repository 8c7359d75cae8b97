/*
 * Runs the sound of one world over a backend that does the actual playing. Requests come from
 * sources or for a bare point, go to the backend, and are then passed to the play listener if one
 * is set. Once per late frame the module moves the ear to the main camera, advances the backend
 * and lets each live source update itself. Voices at a point are tracked here because no source
 * keeps their ids.
 */
#include "platform/audio/audio.h"

#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "platform/scene/entity.h"
#include "platform/scene/world.h"
#ifdef SANDBOX_HAVE_OPENAL
#include "platform/audio/openal/openal_backend.h"
#endif

namespace sb {

Audio::Audio(std::unique_ptr<AudioBackend> backend) : backend_(std::move(backend)) {
    silent_ = dynamic_cast<SilentBackend*>(backend_.get());
}

Audio::~Audio() = default;

const std::vector<PlaybackRecord>& Audio::recorded() const {
    static const std::vector<PlaybackRecord> none;
    return silent_ ? silent_->recorded() : none;
}

void Audio::clearRecorded() {
    if (silent_) silent_->clearRecorded();
}

VoiceId Audio::playAtPoint(const PlayRequest& request) {
    VoiceId v = backend_->play(request);
    if (v) pointVoices_.push_back(v);
    // Told of the request even when the backend dropped it and returned 0.
    if (playListener_) playListener_(request);
    return v;
}

VoiceId Audio::playForSource(const PlayRequest& request) {
    VoiceId v = backend_->play(request);
    if (playListener_) playListener_(request);
    return v;
}

void Audio::addSource(AudioSource& source) {
    sources_.emplace_back(&source);
}

void Audio::lateFrame(World& world) {
    // Without a main camera the ear stays where it was last set.
    if (Camera* cam = Camera::main(world)) {
        const Transform& t = cam->transform();
        backend_->setListener(t.position(), t.forward(), t.up());
    }
    backend_->update(world.time().unscaledDeltaTime());
    std::erase_if(pointVoices_, [this](VoiceId v) { return !backend_->isPlaying(v); });
    // Dead references must go before the loop below, which calls through each one.
    std::erase_if(sources_, [](const Ref<AudioSource>& s) { return !s; });
    double now = world.time().time();
    for (const Ref<AudioSource>& s : sources_)
        s->audioFrame(now);
}

void Audio::sceneUnloading(World&) {
    // Playbacks at a point belong to the scene they were made in.
    for (VoiceId v : pointVoices_)
        backend_->stop(v);
    pointVoices_.clear();
}

void installAudio(World& world, bool headless) {
#ifdef SANDBOX_HAVE_OPENAL
    if (!headless) {
        std::string why;
        // When opening fails, control falls through to the silent backend below, so exactly one
        // module is added.
        if (auto backend = openOpenAlBackend(why)) {
            world.addModule<Audio>(std::move(backend));
            return;
        }
        Log::warning("audio: " + why + "; the game runs without sound");
    }
#else
    if (!headless) Log::warning("audio: built without OpenAL; the game runs without sound");
#endif
    world.addModule<Audio>(std::make_unique<SilentBackend>());
}

}  // namespace sb
