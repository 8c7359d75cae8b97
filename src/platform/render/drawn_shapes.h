#pragma once

#include <functional>

#include "platform/data/asset.h"
#include "platform/render/material.h"
#include "platform/render/mesh_library.h"

namespace sb {

class Entity;

// One shape an entity tree draws, where it is now: a mesh renderer's, or a figure's limb in
// the material of the skinned renderer above it.
struct DrawnShape {
    Entity* owner;  // the entity the shape sits on
    MeshKind mesh;
    const Asset<Material>* material;
    Color color;  // the renderer's own, before the material's
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
};

// Every enabled shape of `root`'s active tree.
void forEachDrawnShape(Entity& root, const std::function<void(const DrawnShape&)>& visit);

}  // namespace sb
