#pragma once

#include "platform/core/math.h"
#include "platform/reflect/type_builder.h"

namespace sb {

// A screen rectangle in pixels, origin at the lower left.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    bool contains(Vector2 p) const {
        return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool operator==(const Rect&) const = default;
};

// Anchors, pivot, size and offset of an element: see RectTransform.
struct RectPlacement {
    Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
    Rect place(const Rect& parent, float scale) const;
};

// Placement of a UI element inside its parent's rectangle: anchors (fractions of the
// parent), the pivot (fraction of itself), a size added to the anchored span and an offset
// of the pivot from the anchors' reference point, both in reference units.
class RectTransform : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 sizeDelta{100.0f, 100.0f};
    Vector2 anchoredPosition{0.0f, 0.0f};

    static void reflect(TypeBuilder<RectTransform>& t);
    // The rectangle inside `parent` (pixels) at `scale` pixels per reference unit.
    Rect place(const Rect& parent, float scale) const;
};

}  // namespace sb
