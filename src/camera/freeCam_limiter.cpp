/*
 * Counts game time down in update and, when the count drops below zero, tests the camera's
 * position against a box around the world origin and moves it to the start marker if it lies
 * outside. A separate floor step runs in lateUpdate on its own switch and doesn't wait for that
 * count. Both read and write the component's own transform, so the floor also applies to a
 * position the box check has just set.
 */
#include "camera/freeCam_limiter.h"

#include "audio/sound_play.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/core/text_form.h"
#include "platform/scene/entity.h"
#include "platform/scene/world.h"

namespace sb {

void freeCam_limiter::reflect(TypeBuilder<freeCam_limiter>& t) {
    using T = freeCam_limiter;
    t.field("pointOfStart", &T::pointOfStart)
        .field("limitX", &T::limitX)
        .field("limitY", &T::limitY)
        .field("limitZ", &T::limitZ)
        .field("checkFreq", &T::checkFreq)
        .field("checkFreq_work", &T::checkFreq_work)
        .field("audSource", &T::audSource)
        .field("teleport_sound", &T::teleport_sound)
        .field("useEffects", &T::useEffects)
        .field("keepAboveGround", &T::keepAboveGround)
        .field("groundHeight", &T::groundHeight);
}

void freeCam_limiter::start() {
    audSource = getComponent<AudioSource>();
    checkFreq_work = checkFreq;
}

void freeCam_limiter::update() {
    checkFreq_work -= world().time().deltaTime();
    if (checkFreq_work < 0.0f) {
        CheckPosition();
        // Restarts from the full period and drops the overshoot: with checkFreq 5, a count of
        // -0.02 still gives the next check 5 s from now, not 4.98.
        checkFreq_work = checkFreq;
    }
}

void freeCam_limiter::lateUpdate() {
    // After the free camera's move of this frame, so the view never shows the underside.
    if (!keepAboveGround) return;
    Vector3 p = transform().position();
    if (p.y >= groundHeight) return;
    p.y = groundHeight;
    transform().setPosition(p);
}

void freeCam_limiter::CheckPosition() {
    Vector3 p = transform().position();
    bool outside = p.x > limitX || p.x < -limitX || p.y > limitY || p.y < -limitY || p.z > limitZ ||
                   p.z < -limitZ;
    if (!outside) return;
    const Entity* start = pointOfStart.get();
    if (!start) {
        Log::warning("freeCam_limiter: the camera left the map at " + toText(p) +
                     " but no pointOfStart is set; it stays where it is");
        return;
    }
    // Only the position changes; the camera keeps its view direction. The marker has to lie inside
    // the box, or the next check finds the camera outside and moves it again.
    transform().setPosition(start->transform().position());
    playIfSoundOn(audSource.get(), teleport_sound);
}

}  // namespace sb
