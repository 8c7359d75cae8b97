#pragma once

#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/data/asset.h"
#include "platform/reflect/type_builder.h"
#include "platform/scene/ref.h"

namespace sb {

class AudioSource;

// Impact sound from collisions: a random clip when a collision begins faster than the border.
class Sound_items_hit_v2 : public Component {
public:
    Ref<AudioSource> audSource;
    std::vector<Asset<AudioClip>> audClips;
    float rb_velocity_difference_border = 10.0f;

    static void reflect(TypeBuilder<Sound_items_hit_v2>& b);

    void start() override;
    void onCollisionEnter(const Collision& collision) override;
    void SoundImpactPlay();
};

}  // namespace sb
