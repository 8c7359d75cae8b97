/*
 * Declares a collision-driven sound component: start() fills the source, and onCollisionEnter
 * plays the clip on it.
 */
#pragma once

#include "platform/audio/audio_clip.h"
#include "platform/data/asset.h"
#include "platform/reflect/type_builder.h"
#include "platform/scene/ref.h"

namespace sb {

class AudioSource;

// Impact sound from collisions with one fixed clip.
class Sound_items_hit_v2_oneSound : public Component {
public:
    Ref<AudioSource> audSource;
    Asset<AudioClip> audClip;
    // Compared with the magnitude of the collision's relative velocity; a higher border silences
    // more of the gentle hits.
    float rb_velocity_difference_border = 10.0f;

    static void reflect(TypeBuilder<Sound_items_hit_v2_oneSound>& b);

    void start() override;
    void onCollisionEnter(const Collision& collision) override;
};

}  // namespace sb
