#pragma once

#include "platform/data/asset.h"
#include "platform/reflect/type_builder.h"
#include "platform/scene/ref.h"
#include "platform/scene/template.h"

namespace sb {

class AudioSource;

// A timed bomb with its own blast: its fuse starts hissing as it appears, it goes off
// `Timer` seconds later and is gone in the frame of the blast.
class item_Bomb : public Component {
public:
    float Timer = 4.0f;
    bool Exploaded = false;
    float bombBlastRadius = 5.0f;
    float bombExplosionForce = 700.0f;
    float bombExplosionForce_multiplier_dude = 3.5f;
    Asset<Template> ExplosionEffect;

    static void reflect(TypeBuilder<item_Bomb>& t);
    void start() override;
    void update() override;
    void Explode();

private:
    Ref<AudioSource> audSource;
};

}  // namespace sb
