#pragma once

#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/data/asset.h"
#include "platform/reflect/type_builder.h"
#include "platform/scene/ref.h"

namespace sb {

class AudioSource;
class RigidBody;

// Impact sound from the body's own speed: sounds on a frame tick in which the speed jumped
// (up or down) by more than the border since the previous frame tick.
class Sound_items_hit : public Component {
public:
    Ref<RigidBody> rb;
    float rb_velocity_current = 0.0f;
    float rb_velocity_lastFrame = 0.0f;
    float rb_velocity_difference_border = 10.0f;
    Ref<AudioSource> audSource;
    std::vector<Asset<AudioClip>> audClips;

    static void reflect(TypeBuilder<Sound_items_hit>& b);

    void start() override;
    void update() override;
    void CountVelocity();
    void SoundImpactPlay();
};

}  // namespace sb
