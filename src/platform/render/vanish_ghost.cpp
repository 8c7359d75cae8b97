/*
 * Builds a drawable copy of an entity tree and animates it until it destroys itself.
 * leaveVanishGhost makes a root at the victim's position and hangs one part directly below it for
 * each shape found. The component on that root records place and colours in start(), then update()
 * works from those recordings by age. The parts therefore have to exist before start() runs, as a
 * part added later would keep its colour.
 */
#include "platform/render/vanish_ghost.h"

#include <algorithm>

#include "platform/render/limb.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/scene/entity.h"
#include "platform/scene/world.h"

namespace sb {

void VanishGhost::reflect(TypeBuilder<VanishGhost>& t) {
    t.field("drift", &VanishGhost::drift)
        .field("seconds", &VanishGhost::seconds, 0.05f, 30.0f)
        .field("shrinkTo", &VanishGhost::shrinkTo, 0.0f, 1.0f)
        .field("tint", &VanishGhost::tint);
}

void VanishGhost::start() {
    from_ = transform().position();
    for (Entity* c : entity().children())
        if (auto* m = c->getComponent<MeshRenderer>()) colours_.push_back(m->color);
}

// Movement and size follow the squared time, colour the plain one. With the default fields at age
// 0.6, t is 0.5 and k is 0.25: the root has sunk 0.3, its scale is 0.85 and the tint is halfway.
void VanishGhost::update() {
    age_ += world().time().deltaTime();
    float t = std::clamp(age_ / seconds, 0.0f, 1.0f);
    // Eased in: it lingers a moment where it was, then goes.
    float k = t * t;
    transform().setPosition(from_ + drift * k);
    float s = 1.0f + (shrinkTo - 1.0f) * k;
    transform().setLocalScale({s, s, s});
    size_t i = 0;
    // Walks the children as start() did, and i advances only on those with a mesh renderer, so
    // each part meets its own colour. Blending from the stored colour keeps frames from
    // compounding.
    for (Entity* c : entity().children())
        if (auto* m = c->getComponent<MeshRenderer>(); m && i < colours_.size())
            m->color = Color::lerp(colours_[i++], tint, t);
    if (age_ >= seconds) world().destroy(&entity());
}

namespace {

Entity* ghostPart(World& world, Entity& ghost, Vector3 position, Quaternion rotation, Vector3 scale,
                  MeshKind mesh, const Asset<Material>& material, Color color) {
    Entity* part = world.createEntity("GhostPart", &ghost);
    part->transform().setPosition(position);
    part->transform().setRotation(rotation);
    part->transform().setLocalScale(scale);
    auto* r = part->addComponent<MeshRenderer>();
    r->mesh = mesh;
    r->material = material;
    r->color = color;
    r->castShadows = false;
    return part;
}

}  // namespace

Entity* leaveVanishGhost(World& world, Entity& victim, Vector3 drift, float seconds, float shrinkTo,
                         Color tint) {
    Entity* ghost = world.createEntity("VanishGhost");
    ghost->transform().setPosition(victim.transform().position());
    victim.forEachInTree([&](Entity& e) {
        if (!e.activeInHierarchy()) return;
        const Transform& tr = e.transform();
        if (auto* m = e.getComponent<MeshRenderer>(); m && m->enabled())
            ghostPart(world, *ghost, tr.position(), tr.rotation(), tr.lossyScale(), m->mesh,
                      m->material, m->color);
        // A figure's limbs are drawn by the skinned renderer above them, in its material.
        auto* limb = e.getComponent<Limb>();
        if (!limb || !limb->enabled()) return;
        // The search begins at the limb's own entity and stops at the nearest skinned renderer, so
        // nested figures don't yield the limb twice.
        for (Entity* up = &e; up; up = up->parent())
            if (auto* skin = up->getComponent<SkinnedMeshRenderer>()) {
                Vector3 ls = tr.lossyScale();
                ghostPart(world, *ghost, tr.transformPoint(limb->offset), tr.rotation(),
                          {ls.x * limb->size.x, ls.y * limb->size.y, ls.z * limb->size.z},
                          limb->shape, skin->material, skin->color);
                break;
            }
    });
    // start() reads none of these fields, so they can be set after the component is added.
    auto* g = ghost->addComponent<VanishGhost>();
    g->drift = drift;
    g->seconds = seconds;
    g->shrinkTo = shrinkTo;
    g->tint = tint;
    return ghost;
}

}  // namespace sb
