/*
 * Chooses which component places an element: an enabled PortraitRect on a portrait screen,
 * otherwise its RectTransform. Both go through RectPlacement, so the arithmetic is the same.
 */
#include "platform/ui/portrait_rect.h"

#include "platform/scene/entity.h"

namespace sb {

void PortraitRect::reflect(TypeBuilder<PortraitRect>& t) {
    t.field("anchorMin", &PortraitRect::anchorMin)
        .field("anchorMax", &PortraitRect::anchorMax)
        .field("pivot", &PortraitRect::pivot)
        .field("sizeDelta", &PortraitRect::sizeDelta)
        .field("anchoredPosition", &PortraitRect::anchoredPosition)
        .field("shown", &PortraitRect::shown);
}

bool placeElement(const Entity& e, const Rect& parent, float scale, bool portrait, Rect& out) {
    if (portrait)
        if (const auto* p = e.getComponent<PortraitRect>(); p && p->enabled()) {
            // Leaves `out` unwritten, so callers may use it only when the result is true.
            if (!p->shown) return false;
            out = RectPlacement{p->anchorMin, p->anchorMax, p->pivot, p->sizeDelta,
                                p->anchoredPosition}
                      .place(parent, scale);
            return true;
        }
    // Also reached in portrait when the PortraitRect is absent or disabled.
    const auto* rt = e.getComponent<RectTransform>();
    out = rt ? rt->place(parent, scale) : parent;
    return true;
}

}  // namespace sb
