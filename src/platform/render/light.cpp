/*
 * Names a light's scene fields and registers it with the world's Renderer while it is enabled.
 */
#include "platform/render/light.h"

#include "platform/render/renderer.h"
#include "platform/scene/world.h"

namespace sb {

void Light::reflect(TypeBuilder<Light>& t) {
    t.field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("shadows", &Light::shadows);
}

// A world may have no Renderer module; enabling then does nothing.
void Light::onEnable() {
    if (Renderer* r = world().module<Renderer>()) r->add(*this);
}
void Light::onDisable() {
    if (Renderer* r = world().module<Renderer>()) r->remove(*this);
}

}  // namespace sb
