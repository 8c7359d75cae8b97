/*
 * Does all its work in start(), where the source lookup has to come before the play call that uses
 * it.
 */
#include "audio/Sound_spawn_items.h"

#include "audio/sound_play.h"
#include "platform/audio/audio_source.h"

namespace sb {

void Sound_spawn_items::reflect(TypeBuilder<Sound_spawn_items>& b) {
    b.field("audSource", &Sound_spawn_items::audSource)
        .field("audClip", &Sound_spawn_items::audClip);
}

void Sound_spawn_items::start() {
    audSource = getComponent<AudioSource>();
    playIfSoundOn(audSource.get(), audClip);
}

}  // namespace sb
