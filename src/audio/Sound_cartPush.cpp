/*
 * Plays one clip on request: start() finds the entity's audio source, and Play_cartPush, exposed
 * as a reflected operation, passes the clip to it through the shared sound-switch check.
 */
#include "audio/Sound_cartPush.h"

#include "audio/sound_play.h"
#include "platform/audio/audio_source.h"

namespace sb {

void Sound_cartPush::reflect(TypeBuilder<Sound_cartPush>& b) {
    b.field("audSource", &Sound_cartPush::audSource)
        .field("cartPush", &Sound_cartPush::cartPush)
        .operation("Play_cartPush", &Sound_cartPush::Play_cartPush);
}

void Sound_cartPush::start() {
    audSource = getComponent<AudioSource>();
}

void Sound_cartPush::Play_cartPush() {
    playIfSoundOn(audSource.get(), cartPush);
}

}  // namespace sb
