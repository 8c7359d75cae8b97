#pragma once

#include "platform/core/math.h"
#include "platform/reflect/type_registry.h"
#include "platform/ui/rect_transform.h"

namespace sb {

// An element's placement while the screen is taller than wide, in place of its
// RectTransform: the same five fields in the portrait canvas's reference units. `shown`
// false leaves the element and its children out of the portrait arrangement altogether.
class PortraitRect : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 sizeDelta{100.0f, 100.0f};
    Vector2 anchoredPosition{0.0f, 0.0f};
    bool shown = true;

    static void reflect(TypeBuilder<PortraitRect>& t);
};

// The element's rectangle inside `parent` in the arrangement of the screen; false when the
// arrangement leaves it out. Entities without a RectTransform fill their parent.
bool placeElement(const Entity& e, const Rect& parent, float scale, bool portrait, Rect& out);

}  // namespace sb
