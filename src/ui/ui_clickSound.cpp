/*
 * Passes each button click it is told of to playIfSoundOn, whichever button it came from.
 */
#include "ui/ui_clickSound.h"

#include "audio/sound_play.h"
#include "platform/audio/audio_source.h"

namespace sb {

void ui_clickSound::reflect(TypeBuilder<ui_clickSound>& t) {
    t.field("clip", &ui_clickSound::clip);
}

void ui_clickSound::onButtonClicked(Button&) {
    playIfSoundOn(getComponent<AudioSource>(), clip);
}

}  // namespace sb
