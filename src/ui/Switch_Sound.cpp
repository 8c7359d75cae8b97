/*
 * Flips the sound setting in staticSettingsHolder and writes one of two texts to the label. The
 * state is read back from the holder after each flip, so the label follows the stored value.
 */
#include "ui/Switch_Sound.h"

#include "state/staticSettingsHolder.h"

namespace sb {

void Switch_Sound::reflect(TypeBuilder<Switch_Sound>& t) {
    t.field("sound_status_text", &Switch_Sound::sound_status_text)
        .operation("Button_Sound_Switch", &Switch_Sound::Button_Sound_Switch)
        .operation("Initialize_values", &Switch_Sound::Initialize_values);
}

void Switch_Sound::start() {
    status1 = "On";
    status2 = "Off";
    Initialize_values();
}

void Switch_Sound::Button_Sound_Switch() {
    staticSettingsHolder::Change_SoundStatus();
    Initialize_values();
}

void Switch_Sound::Initialize_values() {
    // With no label set, the setting still flips and only the display is skipped.
    if (Text* label = sound_status_text.get())
        label->setText(staticSettingsHolder::Get_SoundStatus() ? status1 : status2);
}

}  // namespace sb
