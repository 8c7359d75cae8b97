#pragma once

#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/data/asset.h"

namespace sb {

class AudioSource;

// The sound switch of the settings: every sound of the game asks here.
bool soundSwitchOn();

// The two ways the game's sound components play: one fixed clip, or one drawn at random
// from a list. Both play once on `source` and only while the sound switch is on. A missing
// source or an empty list plays nothing.
void playIfSoundOn(AudioSource* source, const Asset<AudioClip>& clip);
void playRandomIfSoundOn(AudioSource* source, const std::vector<Asset<AudioClip>>& clips);

}  // namespace sb
