/*
 * Gates playback for the sound components: both play functions ask the settings' switch at the
 * moment of the call, so the components need no check of their own.
 */
#include "audio/sound_play.h"

#include "platform/audio/audio_source.h"
#include "platform/core/random.h"
#include "state/staticSettingsHolder.h"

namespace sb {

bool soundSwitchOn() {
    return staticSettingsHolder::Get_SoundStatus();
}

void playIfSoundOn(AudioSource* source, const Asset<AudioClip>& clip) {
    if (!source || !soundSwitchOn()) return;
    source->playOneShot(clip);
}

void playRandomIfSoundOn(AudioSource* source, const std::vector<Asset<AudioClip>>& clips) {
    // The empty check also protects the indexing below, which needs at least one clip.
    if (!source || clips.empty() || !soundSwitchOn()) return;
    source->playOneShot(clips[Random::range(0, static_cast<int>(clips.size()))]);
}

}  // namespace sb
