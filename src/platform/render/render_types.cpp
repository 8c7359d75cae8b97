/*
 * Puts the rendering components into the shared type registry, each under its class name as a
 * string, and registers the material loader along with them. A component type added to this part
 * of the engine needs both its include and its own line here.
 */
#include "platform/render/render_types.h"

#include "platform/reflect/type_registry.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/limb.h"
#include "platform/render/line_renderer.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_effect.h"
#include "platform/render/render_settings.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/render/vanish_ghost.h"

namespace sb {

void registerRenderTypes() {
    auto& r = TypeRegistry::instance();
    r.add<Camera>("Camera");
    r.add<MeshRenderer>("MeshRenderer");
    r.add<LineRenderer>("LineRenderer");
    r.add<SkinnedMeshRenderer>("SkinnedMeshRenderer");
    r.add<Limb>("Limb");
    r.add<Light>("Light");
    r.add<RenderSettings>("RenderSettings");
    r.add<ParticleEffect>("ParticleEffect");
    r.add<VanishGhost>("VanishGhost");
    registerMaterialLoader();
}

}  // namespace sb
