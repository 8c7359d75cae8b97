#pragma once

#include <memory>

#include "platform/data/asset.h"
#include "platform/reflect/type_builder.h"
#include "platform/render/material.h"
#include "platform/render/mesh_library.h"

namespace sb {

// Draws one generated mesh at its entity's transform while enabled and active.
// `color` tints the material (white leaves it as it is).
class MeshRenderer : public Component {
public:
    MeshKind mesh = MeshKind::Box;
    Asset<Material> material;
    Color color{1, 1, 1, 1};
    bool castShadows = true;

    static void reflect(TypeBuilder<MeshRenderer>& t);

    // Replaces the material at run time (the renderer picks it up on the next frame).
    void setMaterial(Asset<Material> m) { material = std::move(m); }
    const Material& currentMaterial() const { return material ? *material : *defaultMaterial(); }

    void onEnable() override;
    void onDisable() override;

private:
    friend class Renderer;
    int slot_ = -1;  // index in the renderer's list while registered
};

}  // namespace sb
