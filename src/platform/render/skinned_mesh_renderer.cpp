/*
 * Puts the component on the world's Renderer list when it is enabled and takes it off when
 * disabled; in a world without that module both hooks do nothing.
 */
#include "platform/render/skinned_mesh_renderer.h"

#include "platform/render/renderer.h"
#include "platform/scene/world.h"

namespace sb {

void SkinnedMeshRenderer::reflect(TypeBuilder<SkinnedMeshRenderer>& t) {
    t.field("material", &SkinnedMeshRenderer::material).field("color", &SkinnedMeshRenderer::color);
}

void SkinnedMeshRenderer::onEnable() {
    if (Renderer* r = world().module<Renderer>()) r->add(*this);
}

void SkinnedMeshRenderer::onDisable() {
    if (Renderer* r = world().module<Renderer>()) r->remove(*this);
}

}  // namespace sb
