/*
 * Lets an entity play its own clip and overlapping one-shots through the world's Audio module.
 * Each start builds a request from the current fields and keeps the voice id that comes back. The
 * module then calls audioFrame every frame, which fires a delayed start that is due, forgets ended
 * voices and moves the rest to the entity. Without an Audio module no sound is started.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>

#include "platform/audio/audio.h"
#include "platform/core/log.h"
#include "platform/scene/entity.h"
#include "platform/scene/world.h"

namespace sb {

void AudioSource::reflect(TypeBuilder<AudioSource>& t) {
    t.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("pitch", &AudioSource::pitch)
        .field("spatialBlend", &AudioSource::spatialBlend)
        .field("minDistance", &AudioSource::minDistance)
        .field("maxDistance", &AudioSource::maxDistance)
        .field("loop", &AudioSource::loop)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .operation("play", &AudioSource::play)
        .operation("playDelayed", &AudioSource::playDelayed)
        .operation("stop", &AudioSource::stop);
}

Audio* AudioSource::audio() const {
    return world().module<Audio>();
}

// Leaves loop at false, which is what one-shots need; startOwnClip sets it for the own clip. The
// fields are copied here, so a later change of volume or pitch does not reach a voice already
// playing.
PlayRequest AudioSource::request(const Asset<AudioClip>& c, float volumeScale) const {
    PlayRequest r;
    r.clip = c.shared();
    r.clipPath = c.path();
    r.sourceName = entity().name();
    r.position = transform().position();
    r.volume = std::max(0.0f, volume * volumeScale);
    r.pitch = pitch;
    r.spatialBlend = spatialBlend;
    r.minDistance = minDistance;
    r.maxDistance = maxDistance;
    r.gameTime = world().time().time();
    return r;
}

void AudioSource::awake() {
    if (Audio* a = audio()) a->addSource(*this);
}

void AudioSource::onEnable() {
    if (playOnAwake) play();
}

void AudioSource::onDisable() {
    stop();
}

void AudioSource::onDestroy() {
    stop();
}

void AudioSource::startOwnClip() {
    // Cleared before any early return, so that a delayed start that finds no clip warns once
    // instead of on every frame.
    startAt_.reset();
    Audio* a = audio();
    if (!a) return;
    if (ownVoice_) a->backend().stop(ownVoice_);
    ownVoice_ = 0;
    if (!clip) {
        Log::warning("audio source on \"" + entity().name() + "\" has no clip to play");
        return;
    }
    PlayRequest r = request(clip, 1.0f);
    r.loop = loop;
    ownVoice_ = a->playForSource(r);
}

void AudioSource::play() {
    if (!isActiveAndEnabled()) return;
    startOwnClip();
}

void AudioSource::playDelayed(float seconds) {
    if (!isActiveAndEnabled()) return;
    if (seconds <= 0.0f) return startOwnClip();
    // A clip already playing goes on until the new start is due. At game time 12.0 a delay of 1.5
    // sets 13.5, and another call replaces that time.
    startAt_ = world().time().time() + seconds;
}

void AudioSource::stop() {
    // Nothing is left set afterwards, so a second stop, as when disabling is followed by
    // destruction, finds no voice to end.
    startAt_.reset();
    Audio* a = audio();
    if (!a) return;
    if (ownVoice_) a->backend().stop(ownVoice_);
    ownVoice_ = 0;
    for (VoiceId v : oneShots_)
        a->backend().stop(v);
    oneShots_.clear();
}

void AudioSource::playOneShot(const Asset<AudioClip>& oneShot, float volumeScale) {
    if (!isActiveAndEnabled()) return;
    Audio* a = audio();
    if (!a) return;
    if (!oneShot) {
        Log::warning("audio source on \"" + entity().name() + "\": one-shot without a clip");
        return;
    }
    // A dropped playback gives 0 and is not kept.
    if (VoiceId v = a->playForSource(request(oneShot, volumeScale))) oneShots_.push_back(v);
}

bool AudioSource::isPlaying() const {
    if (startAt_) return true;
    Audio* a = audio();
    if (!a) return false;
    if (ownVoice_ && a->backend().isPlaying(ownVoice_)) return true;
    return std::any_of(oneShots_.begin(), oneShots_.end(),
                       [a](VoiceId v) { return a->backend().isPlaying(v); });
}

void AudioSource::audioFrame(double gameTime) {
    Audio* a = audio();
    if (!a) return;
    // A small tolerance so that a delay of whole frames does not slip a frame on rounding.
    if (startAt_ && gameTime + 1e-6 >= *startAt_) startOwnClip();
    // Comes after the delayed start, so that a clip begun in this frame is positioned too. Ended
    // voices are forgotten first and get no position.
    AudioBackend& b = a->backend();
    std::erase_if(oneShots_, [&b](VoiceId v) { return !b.isPlaying(v); });
    if (ownVoice_ && !b.isPlaying(ownVoice_)) ownVoice_ = 0;
    if (!ownVoice_ && oneShots_.empty()) return;
    Vector3 p = transform().position();
    if (ownVoice_) b.setVoicePosition(ownVoice_, p);
    for (VoiceId v : oneShots_)
        b.setVoicePosition(v, p);
}

void AudioSource::playClipAtPoint(World& world, const Asset<AudioClip>& c, Vector3 position,
                                  float volume) {
    Audio* a = world.module<Audio>();
    if (!a) return;
    if (!c) {
        Log::warning("sound at a point without a clip");
        return;
    }
    // Pitch, distances and full positioning stay at the request's defaults, and the source name
    // stays empty. The Audio module keeps the voice, since no source will.
    PlayRequest r;
    r.clip = c.shared();
    r.clipPath = c.path();
    r.position = position;
    r.volume = std::max(0.0f, volume);
    r.gameTime = world.time().time();
    a->playAtPoint(r);
}

}  // namespace sb
