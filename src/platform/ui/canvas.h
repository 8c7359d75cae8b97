#pragma once

#include "platform/core/math.h"
#include "platform/reflect/type_builder.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/screen_metrics.h"

namespace sb {

class World;

// The root of a UI tree. Its elements are laid out in reference units (1920x1080 by
// default) and scaled to the screen by a blend of the width and height ratios.
class Canvas : public Component {
public:
    Vector2 referenceResolution{1920.0f, 1080.0f};
    // The reference while the screen is taller than wide (a phone held upright); zero keeps
    // `referenceResolution`. Elements take their PortraitRect placement then.
    Vector2 portraitReferenceResolution{0.0f, 0.0f};
    // 0 scales by the width ratio, 1 by the height ratio, between them a geometric blend.
    float matchWidthOrHeight = 0.5f;
    // Instead of the blend: the smaller of the two ratios, so the whole reference area fits
    // on any screen, wide landscape and portrait alike (nothing laid out in it can overlap).
    bool fitWholeReference = false;
    // Canvases with a higher value draw above (and are hit before) lower ones.
    int sortingOrder = 0;
    // Lays the tree out inside the screen's safe area rather than the whole screen.
    bool insideSafeArea = false;
    // This canvas is a strip of its own (the banner): canvases that keep clear of strips
    // end where it begins.
    bool isStrip = false;
    bool keepClearOfStrips = false;

    static void reflect(TypeBuilder<Canvas>& t);
    // Pixels per reference unit on a screen of that size.
    float scaleFactor(float screenWidth, float screenHeight) const;
};

// Where a canvas's elements are laid out: its rectangle on the screen in pixels, the pixels
// per reference unit and whether the portrait arrangement applies.
struct CanvasArea {
    Rect rect;
    float scale = 1.0f;
    bool portrait = false;
};

bool isPortrait(float screenWidth, float screenHeight);
// The screen without its safe insets, in pixels.
Rect safeScreenRect(World& world);
CanvasArea canvasArea(const Canvas& canvas, World& world);

// An element's rectangle in screen pixels, from its canvas down; false when the entity is
// not under a canvas or its arrangement leaves it out.
bool uiScreenRect(const Entity& e, Rect& out, float* scale = nullptr);

}  // namespace sb
