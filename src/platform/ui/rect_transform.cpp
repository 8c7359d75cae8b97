/*
 * Computes an element's pixel rectangle from its parent's; RectTransform only packs its fields
 * into a RectPlacement, which does the work.
 */
#include "platform/ui/rect_transform.h"

namespace sb {

void RectTransform::reflect(TypeBuilder<RectTransform>& t) {
    t.field("anchorMin", &RectTransform::anchorMin)
        .field("anchorMax", &RectTransform::anchorMax)
        .field("pivot", &RectTransform::pivot)
        .field("sizeDelta", &RectTransform::sizeDelta)
        .field("anchoredPosition", &RectTransform::anchoredPosition);
}

Rect RectTransform::place(const Rect& parent, float scale) const {
    return RectPlacement{anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition}.place(parent,
                                                                                         scale);
}

// Anchors 0.5, pivot 0.5, size 100 and offset 10 at scale 2 in a parent 0..400: the span is empty
// at 200, w is 200, the pivot lands at 220 and the left edge at 120.
Rect RectPlacement::place(const Rect& parent, float scale) const {
    float minX = parent.x + parent.width * anchorMin.x;
    float minY = parent.y + parent.height * anchorMin.y;
    float maxX = parent.x + parent.width * anchorMax.x;
    float maxY = parent.y + parent.height * anchorMax.y;
    // With anchors 0 and 1, a negative size acts as a margin.
    float w = (maxX - minX) + sizeDelta.x * scale;
    float h = (maxY - minY) + sizeDelta.y * scale;
    float pivotX = minX + (maxX - minX) * pivot.x + anchoredPosition.x * scale;
    float pivotY = minY + (maxY - minY) * pivot.y + anchoredPosition.y * scale;
    return {pivotX - w * pivot.x, pivotY - h * pivot.y, w, h};
}

}  // namespace sb
