#pragma once

#include <memory>

#include "platform/data/asset.h"
#include "platform/reflect/type_builder.h"
#include "platform/render/material.h"

namespace sb {

// Stand-in for a skinned mesh: draws every active Limb in its entity's subtree with one
// material that can be replaced as a whole.
class SkinnedMeshRenderer : public Component {
public:
    Asset<Material> material;
    Color color{1, 1, 1, 1};

    static void reflect(TypeBuilder<SkinnedMeshRenderer>& t);

    void setMaterial(Asset<Material> m) { material = std::move(m); }
    const Material& currentMaterial() const { return material ? *material : *defaultMaterial(); }

    void onEnable() override;
    void onDisable() override;

private:
    friend class Renderer;
    int slot_ = -1;
};

}  // namespace sb
