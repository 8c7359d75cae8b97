/*
 * Reacts to the start of a contact, so no speed is kept between frames; start() supplies the
 * source that the random clip plays on.
 */
#include "audio/Sound_items_hit_v2.h"

#include "audio/sound_play.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/collision.h"

namespace sb {

void Sound_items_hit_v2::reflect(TypeBuilder<Sound_items_hit_v2>& b) {
    b.field("audSource", &Sound_items_hit_v2::audSource)
        .field("audClips", &Sound_items_hit_v2::audClips)
        .field("rb_velocity_difference_border", &Sound_items_hit_v2::rb_velocity_difference_border);
}

void Sound_items_hit_v2::start() {
    audSource = getComponent<AudioSource>();
}

void Sound_items_hit_v2::onCollisionEnter(const Collision& collision) {
    // The relative velocity counts, not the item's own. The comparison is strict: with a border of
    // 10, a hit at 10 is silent and one at 10.5 sounds.
    if (collision.relativeVelocity.magnitude() > rb_velocity_difference_border) SoundImpactPlay();
}

void Sound_items_hit_v2::SoundImpactPlay() {
    playRandomIfSoundOn(audSource.get(), audClips);
}

}  // namespace sb
