#pragma once

#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/data/asset.h"
#include "platform/reflect/type_builder.h"
#include "platform/scene/template.h"

namespace sb {

// Toxic water that asks first: devours only objects whose traits (on the body or on its
// root) allow it; anything else floats untouched.
class ent_water_toxic_v2 : public Component {
public:
    bool playEffect = true;
    Asset<Template> effectPrefab;
    bool playSound = true;
    std::vector<Asset<AudioClip>> effectSound;

    static void reflect(TypeBuilder<ent_water_toxic_v2>& b);

    void onCollisionEnter(const Collision& c) override;
};

}  // namespace sb
