#pragma once

#include <memory>

#include "platform/data/asset.h"
#include "platform/reflect/type_registry.h"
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

// One part of a figure drawn by a SkinnedMeshRenderer above it: a shape at this entity's
// transform, scaled by `size` and moved by `offset` (both in the limb's own space).
class Limb : public Component {
public:
    MeshKind shape = MeshKind::Capsule;
    Vector3 size{1, 1, 1};
    Vector3 offset;

    static void reflect(TypeBuilder<Limb>& t);
};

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
