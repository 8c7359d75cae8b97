/*
 * Builds a world-aligned box by sending the eight corners of each visible part's own box through
 * its transform and growing the result around them. For rotated or rounded shapes the box can be
 * larger than the shape itself. Both outputs stay as they were when the answer is false.
 */
#include "platform/render/render_bounds.h"

#include <algorithm>

#include "platform/render/limb.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/entity.h"

namespace sb {

bool renderBounds(const Entity& root, Vector3& min, Vector3& max) {
    bool any = false;
    // The unit mesh's box around `local` (a capsule stands two units tall), into world space.
    auto add = [&](const Transform& t, MeshKind mesh, Vector3 offset, Vector3 size) {
        float halfY = mesh == MeshKind::Capsule ? 1.0f : 0.5f;
        for (int i = 0; i < 8; ++i) {
            // The bits of `i` choose the sides: 5 is binary 101, giving +x, -y and +z.
            Vector3 corner{i & 1 ? 0.5f : -0.5f, i & 2 ? halfY : -halfY, i & 4 ? 0.5f : -0.5f};
            Vector3 local{offset.x + corner.x * size.x, offset.y + corner.y * size.y,
                          offset.z + corner.z * size.z};
            Vector3 p = t.transformPoint(local);
            // The first corner starts the box, so the callers' old values never count.
            if (!any) {
                min = max = p;
                any = true;
            }
            min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
            max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
        }
    };
    for (const MeshRenderer* r : root.getComponentsInChildren<MeshRenderer>())
        if (r->isActiveAndEnabled()) add(r->transform(), r->mesh, {}, {1, 1, 1});
    // A skinned figure draws its limbs.
    for (const Limb* l : root.getComponentsInChildren<Limb>())
        if (l->isActiveAndEnabled()) add(l->transform(), l->shape, l->offset, l->size);
    return any;
}

}  // namespace sb
