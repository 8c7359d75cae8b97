/*
 * Answers a button click by handing its clip and its entity's AudioSource to playIfSoundOn.
 */
#include "ui/ui_click_sound.h"

#include "audio/sound_play.h"
#include "platform/audio/audio_source.h"

namespace sb {

void ui_click_sound::reflect(TypeBuilder<ui_click_sound>& t) {
    t.field("clip", &ui_click_sound::clip);
}

void ui_click_sound::onButtonClicked(Button&) {
    playIfSoundOn(getComponent<AudioSource>(), clip);
}

}  // namespace sb
