/*
 * Works out where UI elements land on the screen, in pixels with y growing upward. canvasArea
 * picks the whole or the safe screen rectangle, derives orientation and scale from it, then trims
 * it where strip canvases lie. uiScreenRect starts from that area and narrows it element by
 * element through placeElement. No result is kept here, so each call measures again.
 */
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/scene/entity.h"
#include "platform/scene/world.h"
#include "platform/ui/portrait_rect.h"
#include "platform/ui/ui_module.h"

namespace sb {

void Canvas::reflect(TypeBuilder<Canvas>& t) {
    t.field("referenceResolution", &Canvas::referenceResolution)
        .field("portraitReferenceResolution", &Canvas::portraitReferenceResolution)
        .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .field("fitWholeReference", &Canvas::fitWholeReference)
        .field("sortingOrder", &Canvas::sortingOrder)
        .field("insideSafeArea", &Canvas::insideSafeArea)
        .field("isStrip", &Canvas::isStrip)
        .field("keepClearOfStrips", &Canvas::keepClearOfStrips);
}

// A square screen counts as landscape.
bool isPortrait(float screenWidth, float screenHeight) {
    return screenHeight > screenWidth;
}

float Canvas::scaleFactor(float screenWidth, float screenHeight) const {
    Vector2 ref = referenceResolution;
    if (isPortrait(screenWidth, screenHeight) && portraitReferenceResolution.x > 0 &&
        portraitReferenceResolution.y > 0)
        ref = portraitReferenceResolution;
    // Keeps the divisions and logarithms below away from zero and negative sizes.
    if (ref.x <= 0 || ref.y <= 0 || screenWidth <= 0 || screenHeight <= 0) return 1.0f;
    if (fitWholeReference) return std::min(screenWidth / ref.x, screenHeight / ref.y);
    // Blending logarithms lets opposite ratios cancel: at a match of 0.5, twice the reference
    // width and half its height give 1 and -1, so the scale is 1, where a plain average would give
    // 1.25.
    float logW = std::log2(screenWidth / ref.x);
    float logH = std::log2(screenHeight / ref.y);
    return std::exp2(logW + (logH - logW) * clamp01(matchWidthOrHeight));
}

namespace {

Rect screenRect(World& world) {
    return {0, 0, static_cast<float>(world.screenWidth()),
            static_cast<float>(world.screenHeight())};
}

// Insets are clamped so that a bad report can never leave less than half of either side.
Rect inset(const Rect& r, const SafeInsets& s) {
    // Negative insets become 0 and large ones a quarter of the side: on a width of 1000, a left
    // inset of 400 counts as 250.
    auto part = [](float v, float side) { return std::clamp(v, 0.0f, side * 0.25f); };
    float l = part(s.left, r.width), rr = part(s.right, r.width);
    float b = part(s.bottom, r.height), t = part(s.top, r.height);
    return {r.x + l, r.y + b, r.width - l - rr, r.height - b - t};
}

bool isOutermost(const Canvas& c) {
    const Entity& e = c.entity();
    // The search starts at the parent so that the canvas does not find itself.
    return !e.parent() || !e.parent()->getComponentInParent<Canvas>();
}

// Moves the edge of `area` that a strip touches (the lower or the upper half of the screen)
// to the strip's inner side.
void keepClearOf(Rect& area, const Rect& strip, float screenHeight) {
    if (strip.width <= 0 || strip.height <= 0) return;
    if (strip.center().y < screenHeight * 0.5f) {
        // The upper edge is taken before area.y moves, so the area shrinks instead of shifting: y
        // 0 and height 1080 with a strip reaching up to 100 become y 100 and height 980.
        float top = area.y + area.height;
        area.y = std::max(area.y, strip.y + strip.height);
        area.height = std::max(0.0f, top - area.y);
    } else {
        area.height = std::max(0.0f, std::min(area.y + area.height, strip.y) - area.y);
    }
}

void keepClearOfStrips(World& world, Rect& area) {
    for (Component* c : world.componentsOfType(typeInfoOf<Canvas>())) {
        const auto* strip = static_cast<const Canvas*>(c);
        if (!strip->isStrip || strip->isDestroyed() || !strip->isActiveAndEnabled() ||
            !isOutermost(*strip))
            continue;
        CanvasArea a = canvasArea(*strip, world);
        for (const Entity* child : strip->entity().children()) {
            Rect r;
            if (child->activeInHierarchy() && placeElement(*child, a.rect, a.scale, a.portrait, r))
                keepClearOf(area, r, static_cast<float>(world.screenHeight()));
        }
    }
}

}  // namespace

Rect safeScreenRect(World& world) {
    const UiModule* ui = world.module<UiModule>();
    return inset(screenRect(world), ui ? ui->screenMetrics().safe : SafeInsets{});
}

CanvasArea canvasArea(const Canvas& canvas, World& world) {
    CanvasArea a;
    a.rect = canvas.insideSafeArea ? safeScreenRect(world) : screenRect(world);
    a.portrait = isPortrait(a.rect.width, a.rect.height);
    // Scaled from the safe area before strips come off it, so the banner's arrival does not
    // shrink every control.
    a.scale = canvas.scaleFactor(a.rect.width, a.rect.height);
    // A strip skips this step, which also ends the recursion, as keepClearOfStrips calls
    // canvasArea for each strip it uses.
    if (canvas.keepClearOfStrips && !canvas.isStrip) keepClearOfStrips(world, a.rect);
    return a;
}

bool uiScreenRect(const Entity& e, Rect& out, float* scale) {
    // The chain from the outermost canvas down to `e`; a canvas inside another is placed
    // like any element.
    std::vector<const Entity*> chain;
    const Canvas* root = nullptr;
    // Collected from `e` upward, hence the reverse walk below. If `e` holds the outermost canvas
    // itself, the chain stays empty and the result is the whole canvas area.
    for (const Entity* x = &e; x; x = x->parent()) {
        if (const auto* c = x->getComponent<Canvas>(); c && isOutermost(*c)) {
            root = c;
            break;
        }
        chain.push_back(x);
    }
    if (!root) return false;
    CanvasArea a = canvasArea(*root, e.world());
    Rect r = a.rect;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if (!placeElement(**it, r, a.scale, a.portrait, r)) return false;
    // Written only on success: when false is returned, `out` and `scale` are untouched.
    out = r;
    if (scale) *scale = a.scale;
    return true;
}

}  // namespace sb
