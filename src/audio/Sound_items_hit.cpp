/*
 * Polls a body's speed instead of listening for collisions: update() compares it with the speed
 * kept from the previous update and plays a random clip on a large enough change. Without a body
 * nothing is measured and the kept speeds stay as they were.
 */
#include "audio/Sound_items_hit.h"

#include <cmath>

#include "audio/sound_play.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/rigid_body.h"

namespace sb {

void Sound_items_hit::reflect(TypeBuilder<Sound_items_hit>& b) {
    b.field("rb", &Sound_items_hit::rb)
        .field("rb_velocity_current", &Sound_items_hit::rb_velocity_current)
        .field("rb_velocity_lastFrame", &Sound_items_hit::rb_velocity_lastFrame)
        .field("rb_velocity_difference_border", &Sound_items_hit::rb_velocity_difference_border)
        .field("audSource", &Sound_items_hit::audSource)
        .field("audClips", &Sound_items_hit::audClips);
}

void Sound_items_hit::start() {
    rb = getComponent<RigidBody>();
    audSource = getComponent<AudioSource>();
}

void Sound_items_hit::update() {
    CountVelocity();
}

void Sound_items_hit::CountVelocity() {
    RigidBody* body = rb.get();
    if (!body) return;
    float v = body->velocity().magnitude();
    rb_velocity_current = v;
    // Strict: a change exactly at the border is smooth enough to stay silent.
    if (std::fabs(v - rb_velocity_lastFrame) > rb_velocity_difference_border) SoundImpactPlay();
    // Stored after the comparison, since the next update measures against it: with a border of 10,
    // going from 12 to 1 sounds and from 12 to 2 does not.
    rb_velocity_lastFrame = v;
}

void Sound_items_hit::SoundImpactPlay() {
    playRandomIfSoundOn(audSource.get(), audClips);
}

}  // namespace sb
