#pragma once

#include "platform/audio/audio_clip.h"
#include "platform/data/asset.h"
#include "platform/reflect/type_builder.h"
#include "platform/scene/ref.h"
#include "platform/ui/pointer_handler.h"

namespace sb {

class AudioSource;

// On a menu's root: every click of a button below it plays `clip` on the audio source of
// its own entity (while the sound switch is on), so a tap on the menu is heard as one.
class ui_clickSound : public Component, public ClickListener {
public:
    Asset<AudioClip> clip;

    static void reflect(TypeBuilder<ui_clickSound>& t);
    void onButtonClicked(Button&) override;
};

}  // namespace sb
