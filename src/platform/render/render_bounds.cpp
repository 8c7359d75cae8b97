#include "platform/render/render_bounds.h"

#include <algorithm>

#include "platform/render/mesh_renderer.h"
#include "platform/scene/entity.h"

namespace sb {

bool renderBounds(const Entity& root, Vector3& min, Vector3& max) {
    bool any = false;
    for (const MeshRenderer* r : root.getComponentsInChildren<MeshRenderer>()) {
        if (!r->isActiveAndEnabled()) continue;
        float halfY = r->mesh == MeshKind::Capsule ? 1.0f : 0.5f;
        const Transform& t = r->transform();
        for (int i = 0; i < 8; ++i) {
            Vector3 corner{i & 1 ? 0.5f : -0.5f, i & 2 ? halfY : -halfY, i & 4 ? 0.5f : -0.5f};
            Vector3 p = t.transformPoint(corner);
            if (!any) {
                min = max = p;
                any = true;
            }
            min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
            max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
        }
    }
    return any;
}

}  // namespace sb
