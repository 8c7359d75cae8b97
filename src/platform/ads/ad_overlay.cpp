/*
 * Builds the on-screen overlays of the simulated advertisements as entity trees and runs the
 * interstitial's countdown, close button and taps. Both builders start from a canvas root and hang
 * boxes, images, labels and buttons below it through the small helpers. In the interstitial the
 * root also carries the control: the card and the close button call it by type and operation name,
 * and it passes the call on to the MobileAds module. The control's start() copies closeDelay into
 * the running countdown, so the delay has to be set before start() runs. The banner has no
 * control, and its strip only absorbs taps.
 */
#include "platform/ads/ad_overlay.h"

#include <cmath>
#include <string>

#include "platform/ads/banner_view.h"
#include "platform/ads/mobile_ads.h"
#include "platform/reflect/type_registry.h"
#include "platform/scene/entity.h"
#include "platform/scene/world.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace sb {

namespace {

// Drawn above every canvas of the game; the interstitial above the banner.
constexpr int kInterstitialOrder = 1000;
constexpr int kBannerOrder = 900;
// The SDK's size units on the UI's 1920x1080 reference. Smaller than a phone's true density,
// so that a 400x100 banner at the bottom fits between the spawn menu and the joystick.
constexpr float kReferenceUnitsPerDp = 1.2f;

// The builders fill this by position in braces, so the order of the fields matters: both anchors,
// pivot, size, position. Reordering them would still compile and would scramble the layouts.
struct Box {
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 size{100.0f, 100.0f};
    Vector2 position{0.0f, 0.0f};
};

Entity* element(World& world, const char* name, Entity* parent, const Box& box) {
    Entity* e = world.createEntity(name, parent);
    auto* rt = e->addComponent<RectTransform>();
    rt->anchorMin = box.anchorMin;
    rt->anchorMax = box.anchorMax;
    rt->pivot = box.pivot;
    rt->sizeDelta = box.size;
    rt->anchoredPosition = box.position;
    return e;
}

// Anchors on opposite corners with no extra size: the element covers exactly its parent.
Box fill() {
    return {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}};
}

Image* paint(Entity* e, Color c) {
    auto* img = e->addComponent<Image>();
    img->color = c;
    return img;
}

// A control that takes presses: even without a callback it is selected when pressed, so the
// game behind the advertisement never sees the tap.
Button* pressable(Entity* e, Entity* target, const char* operation) {
    auto* b = e->addComponent<Button>();
    // The operation is found by name, so the strings must match those given in reflect() and
    // registerAdsPlatformTypes(). A null target leaves a button that absorbs the press and does
    // nothing.
    if (target) b->onClick.add(target, "AdOverlayControl", operation);
    return b;
}

Text* label(World& world, Entity* parent, const char* name, const Box& box, std::string text,
            int size, Color color, TextAnchor align = TextAnchor::MiddleCenter) {
    Entity* e = element(world, name, parent, box);
    auto* t = e->addComponent<Text>();
    t->text = std::move(text);
    t->fontSize = size;
    t->color = color;
    t->alignment = align;
    // Text lies over buttons here; it must not catch the pointer, or the press would miss the
    // button beneath.
    t->raycastTarget = false;
    return t;
}

Entity* canvasRoot(World& world, const char* name, int order) {
    Entity* root = world.createEntity(name);
    root->addComponent<Canvas>()->sortingOrder = order;
    return root;
}

Box bannerBox(const BannerView& banner) {
    // The default 320x50 banner becomes 384x60 reference units.
    Vector2 size{banner.size().width * kReferenceUnitsPerDp,
                 banner.size().height * kReferenceUnitsPerDp};
    Vector2 a{0.5f, 0.0f};
    switch (banner.position()) {
        case AdPosition::Top:
            a = {0.5f, 1.0f};
            break;
        case AdPosition::Bottom:
            a = {0.5f, 0.0f};
            break;
        case AdPosition::TopLeft:
            a = {0.0f, 1.0f};
            break;
        case AdPosition::TopRight:
            a = {1.0f, 1.0f};
            break;
        case AdPosition::BottomLeft:
            a = {0.0f, 0.0f};
            break;
        case AdPosition::BottomRight:
            a = {1.0f, 0.0f};
            break;
        case AdPosition::Center:
            a = {0.5f, 0.5f};
            break;
    }
    // One point serves as both anchors and the pivot, so the banner touches its edge or corner
    // from inside: at BottomRight, its own bottom right corner lies on the canvas's.
    return {a, a, a, size, {0, 0}};
}

}  // namespace

void AdOverlayControl::reflect(TypeBuilder<AdOverlayControl>& t) {
    t.field("closeDelay", &AdOverlayControl::closeDelay)
        .field("countdown", &AdOverlayControl::countdown)
        .field("closeImage", &AdOverlayControl::closeImage)
        .operation("Close", &AdOverlayControl::Close)
        .operation("Follow", &AdOverlayControl::Follow);
}

void AdOverlayControl::start() {
    remaining_ = closeDelay;
    refresh();
}

void AdOverlayControl::update() {
    // Once unlocked there is nothing left to redraw. The frame that reaches zero still gets to
    // refresh(), which clears the number and makes the button opaque.
    if (remaining_ <= 0.0f) return;
    remaining_ = std::max(0.0f, remaining_ - world().time().unscaledDeltaTime());
    refresh();
}

void AdOverlayControl::refresh() {
    bool locked = remaining_ > 0.0f;
    // Rounded up, so 4.2 seconds left shows 5 and the last fraction of a second shows 1; a zero is
    // never shown while the button is still locked.
    if (Text* t = countdown.get())
        t->setText(locked ? std::to_string(static_cast<int>(std::ceil(remaining_))) : "");
    if (Image* img = closeImage.get())
        img->color = locked ? Color{0.22f, 0.24f, 0.3f, 0.45f} : Color{0.22f, 0.24f, 0.3f, 1};
}

void AdOverlayControl::Close() {
    // The lock is enforced here, not on the button, which keeps taking presses during the
    // countdown.
    if (remaining_ > 0.0f) return;
    if (auto* sdk = world().module<MobileAds>()) sdk->closeShowing();
}

// Has no delay check: the card can be followed while the close button is still locked.
void AdOverlayControl::Follow() {
    if (auto* sdk = world().module<MobileAds>()) sdk->followShowing();
}

Entity* buildInterstitialOverlay(World& world, float closeDelay) {
    Entity* root = canvasRoot(world, "AdInterstitial", kInterstitialOrder);
    // The card keeps to the screen on a phone held upright too, its close button thumb-sized.
    auto* canvas = root->getComponent<Canvas>();
    canvas->fitWholeReference = true;
    canvas->portraitReferenceResolution = {1280, 1920};
    canvas->insideSafeArea = true;
    auto* control = root->addComponent<AdOverlayControl>();
    control->closeDelay = closeDelay;

    Entity* backdrop = element(world, "Backdrop", root, fill());
    paint(backdrop, {0.04f, 0.05f, 0.08f, 0.97f});
    // A tap beside the card neither closes nor follows the advertisement.
    pressable(backdrop, nullptr, nullptr);

    label(world, root, "Badge", {{0, 1}, {0, 1}, {0, 1}, {420, 80}, {40, -30}}, "Advertisement", 44,
          {0.75f, 0.78f, 0.85f, 1}, TextAnchor::MiddleLeft);

    // At 1200 wide, the card leaves 40 units on each side of the 1280-wide portrait reference.
    Entity* card = element(world, "Card", root,
                           {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {1200, 700}, {0, -20}});
    paint(card, {0.98f, 0.78f, 0.22f, 1});
    pressable(card, root, "Follow");
    label(world, card, "Headline", {{0, 1}, {1, 1}, {0.5f, 1}, {-80, 200}, {0, -60}}, "Test Ad",
          120, {0.12f, 0.1f, 0.08f, 1});
    label(world, card, "Body", {{0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {-120, 200}, {0, -10}},
          "This is a test advertisement from the sandbox's ad network.", 48,
          {0.2f, 0.16f, 0.1f, 1});
    Entity* cta =
        element(world, "Install", card, {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {460, 120}, {0, 60}});
    // Only looks like a button: with its image and label ignoring the pointer, a tap here lands on
    // the card, which calls Follow.
    paint(cta, {0.16f, 0.45f, 0.9f, 1})->raycastTarget = false;
    label(world, cta, "Label", fill(), "Learn more", 52, {1, 1, 1, 1});

    Entity* close =
        element(world, "CloseButton", root, {{1, 1}, {1, 1}, {1, 1}, {160, 160}, {-30, -30}});
    // Kept so that refresh() can fade the button while it is locked.
    control->closeImage = paint(close, {0.22f, 0.24f, 0.3f, 1});
    pressable(close, root, "Close");
    label(world, close, "Cross", fill(), "X", 80, {1, 1, 1, 1});
    // The close button ends 190 units below the top edge (30 + 160), so the countdown at 200 sits
    // just under it. Its text starts empty and is filled by refresh().
    control->countdown =
        label(world, root, "Countdown", {{1, 1}, {1, 1}, {1, 1}, {160, 80}, {-30, -200}}, "", 56,
              {1, 1, 1, 1});
    return root;
}

Entity* buildBannerOverlay(World& world, const BannerView& banner) {
    Entity* root = canvasRoot(world, "AdBanner", kBannerOrder);
    // The banner keeps a strip of its own: the map's controls end where it begins.
    auto* canvas = root->getComponent<Canvas>();
    canvas->isStrip = true;
    canvas->insideSafeArea = true;
    Entity* strip = element(world, "Strip", root, bannerBox(banner));
    paint(strip, {0.97f, 0.97f, 0.99f, 0.96f});
    // Unlike the interstitial's card, a tap on the strip is absorbed without following anything.
    pressable(strip, nullptr, nullptr);
    Entity* badge =
        element(world, "Badge", strip, {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {90, 60}, {14, 0}});
    paint(badge, {0.98f, 0.78f, 0.22f, 1})->raycastTarget = false;
    label(world, badge, "Label", fill(), "Ad", 36, {0.15f, 0.12f, 0.08f, 1});
    // Stretched to the strip's width less 130 and shifted right by 55, the text begins 120 units
    // from the left, past the badge that ends at 104, and stops 10 short of the right edge.
    label(world, strip, "Text", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-130, 0}, {55, 0}},
          "Test banner advertisement", 30, {0.15f, 0.17f, 0.22f, 1});
    return root;
}

void registerAdsPlatformTypes() {
    TypeRegistry::instance().add<AdOverlayControl>("AdOverlayControl");
}

}  // namespace sb
