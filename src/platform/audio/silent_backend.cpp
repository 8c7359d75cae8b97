/*
 * Stands in for a sound device with a countdown per voice: play starts one from the clip's length,
 * and update runs it down in real seconds and drops the voice at zero.
 */
#include "platform/audio/silent_backend.h"

#include <algorithm>

namespace sb {

VoiceId SilentBackend::play(const PlayRequest& r) {
    if (recording_)
        recorded_.push_back({r.clipPath, r.sourceName, r.position, r.gameTime, r.volume});
    double length = r.clip ? r.clip->length() : 0.0;
    // The floor of 0.01 keeps a zero or negative pitch from dividing by zero or giving a negative
    // length. A 2 s clip at pitch 0.5 lasts 4 s.
    double duration = length / std::max(0.01, static_cast<double>(r.pitch));
    VoiceId id = next_++;
    // A silent clip still counts as played, but it is over at once.
    if (duration > 0.0) voices_[id] = {duration, r.loop};
    return id;
}

void SilentBackend::setListener(Vector3 position, Vector3 forward, Vector3) {
    listener_ = position;
    listenerForward_ = forward;
}

void SilentBackend::update(float realElapsed) {
    for (auto it = voices_.begin(); it != voices_.end();) {
        Voice& v = it->second;
        if (!v.loop) v.remaining -= realElapsed;
        if (v.remaining <= 0.0)
            it = voices_.erase(it);
        else
            ++it;
    }
}

}  // namespace sb
