#pragma once

#include <vector>

#include "platform/data/asset.h"
#include "platform/reflect/type_builder.h"
#include "platform/render/material.h"

namespace sb {

// Draws lines through world points as chains of thin round segments (ropes, cables), while
// enabled and active. Whoever owns the lines rewrites `lines` as they move.
class LineRenderer : public Component {
public:
    static constexpr float kMaxWidth = 10.0f;

    std::vector<std::vector<Vector3>> lines;
    float width = 0.04f;  // metres across
    Asset<Material> material;
    Color color{1, 1, 1, 1};

    static void reflect(TypeBuilder<LineRenderer>& t);

    const Material& currentMaterial() const { return material ? *material : *defaultMaterial(); }

    void onEnable() override;
    void onDisable() override;

private:
    friend class Renderer;
    int slot_ = -1;  // index in the renderer's list while registered
};

}  // namespace sb
