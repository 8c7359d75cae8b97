/*
 * Walks an entity tree and hands the visitor a DrawnShape for mesh renderers and limbs, computed
 * on the spot from the current transforms.
 */
#include "platform/render/drawn_shapes.h"

#include "platform/render/limb.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/scene/entity.h"

namespace sb {

void forEachDrawnShape(Entity& root, const std::function<void(const DrawnShape&)>& visit) {
    root.forEachInTree([&](Entity& e) {
        // Only this entity is skipped here; its children are tested on their own visits.
        if (!e.activeInHierarchy()) return;
        const Transform& tr = e.transform();
        if (auto* m = e.getComponent<MeshRenderer>(); m && m->enabled())
            visit({&e, m->mesh, &m->material, m->color, tr.position(), tr.rotation(),
                   tr.lossyScale()});
        auto* limb = e.getComponent<Limb>();
        if (!limb || !limb->enabled()) return;
        // The search starts at the limb's own entity and may climb past `root`; the nearest
        // skinned renderer wins, and without one the limb yields nothing.
        for (Entity* up = &e; up; up = up->parent())
            if (auto* skin = up->getComponent<SkinnedMeshRenderer>()) {
                Vector3 ls = tr.lossyScale();
                visit({&e,
                       limb->shape,
                       &skin->material,
                       skin->color,
                       tr.transformPoint(limb->offset),
                       tr.rotation(),
                       {ls.x * limb->size.x, ls.y * limb->size.y, ls.z * limb->size.z}});
                break;
            }
    });
}

}  // namespace sb
