/*
 * Needs no trigger beyond start(), which finds the source and at once plays the clip if the sound
 * switch is on.
 */
#include "audio/startSound_player.h"

#include "audio/sound_play.h"
#include "platform/audio/audio_source.h"

namespace sb {

void startSound_player::reflect(TypeBuilder<startSound_player>& b) {
    b.field("audSource", &startSound_player::audSource)
        .field("audClip", &startSound_player::audClip);
}

void startSound_player::start() {
    audSource = getComponent<AudioSource>();
    playIfSoundOn(audSource.get(), audClip);
}

}  // namespace sb
