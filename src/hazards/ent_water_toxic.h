#pragma once

#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/data/asset.h"
#include "platform/reflect/type_builder.h"
#include "platform/scene/template.h"

namespace sb {

// Toxic water: devours every body that falls in, whole, with a splash.
class ent_water_toxic : public Component {
public:
    bool playEffect = true;
    Asset<Template> effectPrefab;
    bool playSound = true;
    std::vector<Asset<AudioClip>> effectSound;

    static void reflect(TypeBuilder<ent_water_toxic>& b);

    void onCollisionEnter(const Collision& c) override;
};

}  // namespace sb
