#pragma once

#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/data/asset.h"
#include "platform/reflect/type_builder.h"
#include "platform/scene/ref.h"

namespace sb {

class AudioSource;

// The bang of an explosion effect: one random clip when the effect entity comes into being.
class Sound_explosion_play : public Component {
public:
    Ref<AudioSource> audSource;
    std::vector<Asset<AudioClip>> boomSounds;

    static void reflect(TypeBuilder<Sound_explosion_play>& b);

    void start() override;
    void SoundBoomPlay();
};

}  // namespace sb
