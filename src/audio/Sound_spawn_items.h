#pragma once

#include "platform/audio/audio_clip.h"
#include "platform/data/asset.h"
#include "platform/reflect/type_builder.h"
#include "platform/scene/ref.h"

namespace sb {

class AudioSource;

// Plays its clip once when its entity comes into being.
class Sound_spawn_items : public Component {
public:
    Ref<AudioSource> audSource;
    Asset<AudioClip> audClip;

    static void reflect(TypeBuilder<Sound_spawn_items>& b);

    void start() override;
};

}  // namespace sb
