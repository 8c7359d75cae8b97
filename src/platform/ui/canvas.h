#pragma once

#include "platform/core/math.h"
#include "platform/reflect/type_builder.h"
#include "platform/ui/rect_transform.h"

namespace sb {

// The root of a UI tree. Its elements are laid out in reference units (1920x1080 by
// default) and scaled to the screen by a blend of the width and height ratios.
class Canvas : public Component {
public:
    Vector2 referenceResolution{1920.0f, 1080.0f};
    // 0 scales by the width ratio, 1 by the height ratio, between them a geometric blend.
    float matchWidthOrHeight = 0.5f;
    // Instead of the blend: the smaller of the two ratios, so the whole reference area fits
    // on any screen, wide landscape and portrait alike (nothing laid out in it can overlap).
    bool fitWholeReference = false;
    // Canvases with a higher value draw above (and are hit before) lower ones.
    int sortingOrder = 0;

    static void reflect(TypeBuilder<Canvas>& t);
    // Pixels per reference unit on a screen of that size.
    float scaleFactor(float screenWidth, float screenHeight) const;
};

// An element's rectangle in screen pixels, from its canvas down; false when the entity is
// not under a canvas. Entities without a RectTransform fill their parent.
bool uiScreenRect(const Entity& e, float screenWidth, float screenHeight, Rect& out,
                  float* scale = nullptr);

}  // namespace sb
