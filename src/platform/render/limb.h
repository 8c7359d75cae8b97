#pragma once

#include "platform/reflect/type_builder.h"
#include "platform/render/mesh_library.h"

namespace sb {

// One part of a figure drawn by a SkinnedMeshRenderer above it: a shape at this entity's
// transform, scaled by `size` and moved by `offset` (both in the limb's own space).
class Limb : public Component {
public:
    MeshKind shape = MeshKind::Capsule;
    Vector3 size{1, 1, 1};
    Vector3 offset;

    static void reflect(TypeBuilder<Limb>& t);
};

}  // namespace sb
