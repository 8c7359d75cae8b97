/*
 * Exposes the scene's look settings as named fields and keeps the component on the renderer's list
 * while it is enabled. In a world without a renderer module, enabling and disabling do nothing.
 */
#include "platform/render/render_settings.h"

#include "platform/render/renderer.h"
#include "platform/scene/world.h"

namespace sb {

void RenderSettings::reflect(TypeBuilder<RenderSettings>& t) {
    t.field("ambientColor", &RenderSettings::ambientColor)
        .field("skyTopColor", &RenderSettings::skyTopColor)
        .field("skyHorizonColor", &RenderSettings::skyHorizonColor)
        .field("fogColor", &RenderSettings::fogColor)
        .field("fogStart", &RenderSettings::fogStart)
        .field("fogEnd", &RenderSettings::fogEnd);
}

void RenderSettings::onEnable() {
    if (Renderer* r = world().module<Renderer>()) r->add(*this);
}
void RenderSettings::onDisable() {
    if (Renderer* r = world().module<Renderer>()) r->remove(*this);
}

}  // namespace sb
