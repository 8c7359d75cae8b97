/*
 * Names a mesh renderer's scene fields and registers it with the world's Renderer while it is
 * enabled.
 */
#include "platform/render/mesh_renderer.h"

#include "platform/render/renderer.h"
#include "platform/scene/world.h"

namespace sb {

void MeshRenderer::reflect(TypeBuilder<MeshRenderer>& t) {
    t.field("mesh", &MeshRenderer::mesh)
        .field("material", &MeshRenderer::material)
        .field("color", &MeshRenderer::color)
        .field("castShadows", &MeshRenderer::castShadows);
}

// Without a Renderer module this does nothing, so the component can still live in such a world.
void MeshRenderer::onEnable() {
    if (Renderer* r = world().module<Renderer>()) r->add(*this);
}

void MeshRenderer::onDisable() {
    if (Renderer* r = world().module<Renderer>()) r->remove(*this);
}

}  // namespace sb
