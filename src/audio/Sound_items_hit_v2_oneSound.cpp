/*
 * Turns the start of a contact into a single fixed clip, played on the audio source that start()
 * found; no state is carried from one collision to the next.
 */
#include "audio/Sound_items_hit_v2_oneSound.h"

#include "audio/sound_play.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/collision.h"

namespace sb {

void Sound_items_hit_v2_oneSound::reflect(TypeBuilder<Sound_items_hit_v2_oneSound>& b) {
    b.field("audSource", &Sound_items_hit_v2_oneSound::audSource)
        .field("audClip", &Sound_items_hit_v2_oneSound::audClip)
        .field("rb_velocity_difference_border",
               &Sound_items_hit_v2_oneSound::rb_velocity_difference_border);
}

void Sound_items_hit_v2_oneSound::start() {
    audSource = getComponent<AudioSource>();
}

void Sound_items_hit_v2_oneSound::onCollisionEnter(const Collision& collision) {
    // Strictly faster than the border: at the default of 10, a relative speed of 10 makes no
    // sound.
    if (collision.relativeVelocity.magnitude() > rb_velocity_difference_border)
        playIfSoundOn(audSource.get(), audClip);
}

}  // namespace sb
