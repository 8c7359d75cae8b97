#pragma once

#include "platform/audio/audio_clip.h"
#include "platform/data/asset.h"
#include "platform/reflect/type_builder.h"
#include "platform/scene/ref.h"

namespace sb {

class AudioSource;

// The cart's push sound, played by the interaction tools right after they push it.
class Sound_cartPush : public Component {
public:
    Ref<AudioSource> audSource;
    Asset<AudioClip> cartPush;

    static void reflect(TypeBuilder<Sound_cartPush>& b);

    void start() override;
    void Play_cartPush();
};

}  // namespace sb
