/*
 * Registers the line component with the world's Renderer while it is enabled.
 */
#include "platform/render/line_renderer.h"

#include "platform/render/renderer.h"
#include "platform/scene/world.h"

namespace sb {

// `lines` is not a reflected field, so its owner has to fill it at run time.
void LineRenderer::reflect(TypeBuilder<LineRenderer>& t) {
    t.field("width", &LineRenderer::width, 0.0f, kMaxWidth)
        .field("material", &LineRenderer::material)
        .field("color", &LineRenderer::color);
}

void LineRenderer::onEnable() {
    if (Renderer* r = world().module<Renderer>()) r->add(*this);
}

void LineRenderer::onDisable() {
    if (Renderer* r = world().module<Renderer>()) r->remove(*this);
}

}  // namespace sb
