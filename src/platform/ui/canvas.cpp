#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/entity.h"

namespace sb {

void Canvas::reflect(TypeBuilder<Canvas>& t) {
    t.field("referenceResolution", &Canvas::referenceResolution)
        .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .field("fitWholeReference", &Canvas::fitWholeReference)
        .field("sortingOrder", &Canvas::sortingOrder);
}

float Canvas::scaleFactor(float screenWidth, float screenHeight) const {
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screenWidth <= 0 ||
        screenHeight <= 0)
        return 1.0f;
    if (fitWholeReference)
        return std::min(screenWidth / referenceResolution.x, screenHeight / referenceResolution.y);
    float logW = std::log2(screenWidth / referenceResolution.x);
    float logH = std::log2(screenHeight / referenceResolution.y);
    return std::exp2(logW + (logH - logW) * clamp01(matchWidthOrHeight));
}

bool uiScreenRect(const Entity& e, float screenWidth, float screenHeight, Rect& out, float* scale) {
    // The outermost canvas covers the screen; a canvas inside another is placed like any
    // element.
    const Canvas* canvas = e.getComponent<Canvas>();
    if (canvas && (!e.parent() || !e.parent()->getComponentInParent<Canvas>())) {
        out = {0, 0, screenWidth, screenHeight};
        if (scale) *scale = canvas->scaleFactor(screenWidth, screenHeight);
        return true;
    }
    if (!e.parent()) return false;
    float s = 1.0f;
    Rect parent;
    if (!uiScreenRect(*e.parent(), screenWidth, screenHeight, parent, &s)) return false;
    const RectTransform* rt = e.getComponent<RectTransform>();
    out = rt ? rt->place(parent, s) : parent;
    if (scale) *scale = s;
    return true;
}

}  // namespace sb
