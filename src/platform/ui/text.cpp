#include "platform/ui/text.h"

#include <algorithm>

namespace sb {

void Text::reflect(TypeBuilder<Text>& t) {
    t.field<Color>("color", &Text::color)
        .field<bool>("raycastTarget", &Text::raycastTarget)
        .field<bool>("blocksScene", &Text::blocksScene)
        .field("text", &Text::text)
        .field("fontSize", &Text::fontSize)
        .field("alignment", &Text::alignment)
        .field("wrap", &Text::wrap)
        .field("backing", &Text::backing, 0.0f, 1.0f)
        .operation("setText", &Text::setText);
}

Rect inkOf(const TextLayout& lay) {
    if (lay.glyphs.empty()) return {};
    float x0 = lay.glyphs[0].x0, y0 = lay.glyphs[0].y0, x1 = x0, y1 = y0;
    for (const PlacedGlyph& g : lay.glyphs) {
        x0 = std::min({x0, g.x0, g.x1});
        x1 = std::max({x1, g.x0, g.x1});
        y0 = std::min({y0, g.y0, g.y1});
        y1 = std::max({y1, g.y0, g.y1});
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// A fifth of the letters' size at the sides, a twentieth above and below: enough ground
// around every letter, and no more of the scene hidden than that.
Rect plateOf(const TextLayout& lay, float pixelSize) {
    Rect ink = inkOf(lay);
    if (ink.width <= 0.0f || ink.height <= 0.0f) return {};
    float mx = pixelSize / 5.0f, my = pixelSize / 20.0f;
    return {ink.x - mx, ink.y - my, ink.width + 2.0f * mx, ink.height + 2.0f * my};
}

}  // namespace sb
