#pragma once

#include "platform/audio/audio_clip.h"
#include "platform/data/asset.h"
#include "platform/reflect/type_builder.h"
#include "platform/scene/ref.h"

namespace sb {

class AudioSource;

// Plays its clip once when its entity comes into being.
class startSound_player : public Component {
public:
    Ref<AudioSource> audSource;
    Asset<AudioClip> audClip;

    static void reflect(TypeBuilder<startSound_player>& b);

    void start() override;
};

}  // namespace sb
