/*
 * start() must look up the audio source before it plays, because SoundBoomPlay reads that ref;
 * with no source or no clips the effect is silent.
 */
#include "audio/Sound_explosion_play.h"

#include "audio/sound_play.h"
#include "platform/audio/audio_source.h"

namespace sb {

void Sound_explosion_play::reflect(TypeBuilder<Sound_explosion_play>& b) {
    b.field("audSource", &Sound_explosion_play::audSource)
        .field("boomSounds", &Sound_explosion_play::boomSounds);
}

void Sound_explosion_play::start() {
    audSource = getComponent<AudioSource>();
    SoundBoomPlay();
}

void Sound_explosion_play::SoundBoomPlay() {
    playRandomIfSoundOn(audSource.get(), boomSounds);
}

}  // namespace sb
