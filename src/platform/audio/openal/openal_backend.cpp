/*
 * Plays sound through OpenAL with a pool of sources made up front. A play request gets a cached
 * buffer for its clip and a voice, either an idle one or one taken from a playing sound, and is
 * answered with a fresh id by which the voice is later stopped, moved or queried. An id stops
 * matching once its voice is released or given to another sound, so calls with an old id do
 * nothing. The backend relies on the context that openOpenAlBackend makes current before building
 * it.
 */
#include "platform/audio/openal/openal_backend.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "platform/audio/voice_pool.h"
#include "platform/core/log.h"

namespace sb {

namespace {

// Enough for a chain of explosions with their debris and impacts on top.
constexpr int kWantedVoices = 64;

// The game's axes are left-handed (Z forward); OpenAL's are right-handed.
void toAl(Vector3 v, ALfloat out[3]) {
    // Flipping one axis changes the handedness: (1, 2, 3) becomes (1, 2, -3). Positions and
    // directions both have to pass through here, or the two systems would mix.
    out[0] = v.x;
    out[1] = v.y;
    out[2] = -v.z;
}

class OpenAlBackend final : public AudioBackend {
public:
    OpenAlBackend(ALCdevice* device, ALCcontext* context) : device_(device), context_(context) {
        // Past the reference distance the gain is ref / (ref + rolloff * (distance - ref)). With a
        // reference of 10 m, a sound 20 m away plays at 10 / 20 = 0.5 with rolloff 1 and at 10 /
        // 15 = 0.67 with rolloff 0.5.
        alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
        for (int i = 0; i < kWantedVoices; ++i) {
            ALuint s = 0;
            // Clears any older error, so that the check below speaks only of this source. The
            // first refusal ends the loop and the pool stays at what it got.
            alGetError();
            alGenSources(1, &s);
            if (alGetError() != AL_NO_ERROR) break;
            voices_.push_back({s, 0, {}, 0});
        }
        if (static_cast<int>(voices_.size()) < kWantedVoices)
            Log::warning("audio: the device gives " + std::to_string(voices_.size()) + " voices");
    }

    ~OpenAlBackend() override {
        // Sources go first, since OpenAL does not delete a buffer still attached to one. The
        // context goes after both, because the deletes need it current.
        for (Voice& v : voices_) {
            alSourceStop(v.source);
            alSourcei(v.source, AL_BUFFER, 0);
            alDeleteSources(1, &v.source);
        }
        for (auto& [clip, buffer] : buffers_)
            alDeleteBuffers(1, &buffer.id);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
        alcCloseDevice(device_);
    }

    VoiceId play(const PlayRequest& r) override {
        if (!r.clip || r.clip->isSilent() || voices_.empty()) return 0;
        ALuint buffer = bufferFor(r.clip);
        if (!buffer) return 0;
        Voice* voice = freeVoice(r);
        if (!voice) return 0;
        ALuint s = voice->source;
        alSourceStop(s);
        alSourcei(s, AL_BUFFER, static_cast<ALint>(buffer));
        alSourcef(s, AL_GAIN, r.volume);
        alSourcef(s, AL_PITCH, std::max(0.01f, r.pitch));
        alSourcei(s, AL_LOOPING, r.loop ? AL_TRUE : AL_FALSE);
        alSourcef(s, AL_REFERENCE_DISTANCE, std::max(0.01f, r.minDistance));
        alSourcef(s, AL_MAX_DISTANCE, std::max(r.minDistance, r.maxDistance));
        float blend = std::clamp(r.spatialBlend, 0.0f, 1.0f);
        // A partly positioned voice fades less with distance; a flat one sits on the listener.
        alSourcef(s, AL_ROLLOFF_FACTOR, blend);
        ALfloat p[3] = {0, 0, 0};
        if (blend > 0.0f) toAl(r.position, p);
        alSourcei(s, AL_SOURCE_RELATIVE, blend > 0.0f ? AL_FALSE : AL_TRUE);
        alSourcefv(s, AL_POSITION, p);
        alSourcePlay(s);
        // Ids rise from 1, so 0 stays free to mean no voice, and the id doubles as the start
        // order.
        voice->id = nextId_++;
        voice->request = r;
        // The rest of the request stays for audibleGain and setVoicePosition; the clip itself is
        // already held by buffers_.
        voice->request.clip.reset();
        voice->startOrder = voice->id;
        return voice->id;
    }

    void stop(VoiceId id) override {
        if (Voice* v = find(id)) {
            alSourceStop(v->source);
            v->id = 0;
        }
    }

    bool isPlaying(VoiceId id) const override {
        const Voice* v = find(id);
        return v && stateOf(*v) == AL_PLAYING;
    }

    void setVoicePosition(VoiceId id, Vector3 position) override {
        Voice* v = find(id);
        // A flat voice sits at zero relative to the listener, and a world position would shift it
        // away from there.
        if (!v || v->request.spatialBlend <= 0.0f) return;
        v->request.position = position;
        ALfloat p[3];
        toAl(position, p);
        alSourcefv(v->source, AL_POSITION, p);
    }

    void setListener(Vector3 position, Vector3 forward, Vector3 up) override {
        // Kept for freeVoice, which compares voices by their gain at this place.
        listener_ = position;
        ALfloat p[3];
        toAl(position, p);
        alListenerfv(AL_POSITION, p);
        ALfloat orientation[6];
        toAl(forward, orientation);
        toAl(up, orientation + 3);
        alListenerfv(AL_ORIENTATION, orientation);
    }

    void update(float) override {
        for (Voice& v : voices_)
            if (v.id && stateOf(v) != AL_PLAYING) v.id = 0;
    }

private:
    struct Voice {
        ALuint source;
        VoiceId id;  // 0 = free
        PlayRequest request;
        uint64_t startOrder;
    };
    struct Buffer {
        std::shared_ptr<const AudioClip> clip;  // keeps the key alive as long as the buffer
        ALuint id;
    };

    static ALint stateOf(const Voice& v) {
        ALint state = AL_STOPPED;
        alGetSourcei(v.source, AL_SOURCE_STATE, &state);
        return state;
    }

    const Voice* find(VoiceId id) const {
        if (!id) return nullptr;
        for (const Voice& v : voices_)
            if (v.id == id) return &v;
        return nullptr;
    }
    Voice* find(VoiceId id) { return const_cast<Voice*>(std::as_const(*this).find(id)); }

    // A free voice, or the quietest one given up for this request; nullptr when the
    // request itself is the quietest.
    Voice* freeVoice(const PlayRequest& r) {
        // OpenAL is asked for the state as well, so a sound that ended since the last update gives
        // its voice back at once.
        for (Voice& v : voices_)
            if (!v.id || stateOf(v) != AL_PLAYING) return &v;
        std::vector<VoiceLoudness> loudness;
        loudness.reserve(voices_.size());
        for (const Voice& v : voices_)
            loudness.push_back({audibleGain(v.request, listener_), v.startOrder});
        int drop = chooseVoiceToDrop(loudness, audibleGain(r, listener_));
        return drop < 0 ? nullptr : &voices_[static_cast<size_t>(drop)];
    }

    ALuint bufferFor(const std::shared_ptr<const AudioClip>& clip) {
        if (auto it = buffers_.find(clip.get()); it != buffers_.end()) return it->second.id;
        ALuint id = 0;
        alGetError();
        alGenBuffers(1, &id);
        ALenum format = clip->channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
        alBufferData(id, format, clip->samples.data(),
                     static_cast<ALsizei>(clip->samples.size() * sizeof(int16_t)),
                     clip->sampleRate);
        if (alGetError() != AL_NO_ERROR) {
            Log::error("audio: OpenAL refused the samples of \"" + clip->path + "\"");
            alDeleteBuffers(1, &id);
            return 0;
        }
        // Buffers stay until the backend is destroyed, so a repeated clip is uploaded once.
        // Holding the clip keeps its address from being reused by another clip, which would then
        // find the wrong samples.
        buffers_[clip.get()] = {clip, id};
        return id;
    }

    ALCdevice* device_;
    ALCcontext* context_;
    std::vector<Voice> voices_;
    std::map<const AudioClip*, Buffer> buffers_;
    VoiceId nextId_ = 1;
    Vector3 listener_;
};

}  // namespace

std::unique_ptr<AudioBackend> openOpenAlBackend(std::string& why) {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        why = "no audio output device opens";
        return nullptr;
    }
    // From here a failure must undo what was opened. On success the backend takes over both
    // handles and closes them in its destructor.
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        why = "the audio device gives no OpenAL context";
        return nullptr;
    }
    return std::make_unique<OpenAlBackend>(device, context);
}

}  // namespace sb
