#pragma once

#include <vector>

#include "platform/data/asset.h"
#include "platform/reflect/type_builder.h"
#include "platform/render/material.h"
#include "platform/scene/ref.h"

namespace sb {

class SkinnedMeshRenderer;

// Dresses a new ragdoll in the look chosen in the spawn menu: the look is read once, when the
// ragdoll is created, so a later choice changes only ragdolls created afterwards.
class dudeConfig : public Component {
public:
    std::vector<Asset<Material>> dudeMats;
    Ref<SkinnedMeshRenderer> meshR;

    static void reflect(TypeBuilder<dudeConfig>& t);
    void start() override;
};

}  // namespace sb
