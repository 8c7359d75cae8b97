#pragma once

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "platform/scene/ref.h"
#include "platform/scene/world_module.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/screen_metrics.h"

namespace sb {

class Button;
class Entity;
class EventSystem;
class Input;
class Overlay;
struct PointerEvent;
struct Sprite;
class World;

// One laid-out UI element: the entity and its rectangle in pixels.
struct UiElement {
    Entity* entity;
    Rect rect;
    float scale;  // pixels per reference unit of its canvas
};

// The UI's engine module. Frame step 1: lays the canvases out, hit-tests this frame's
// pointer events in draw order (topmost first), delivers presses, drags and releases,
// runs button clicks and keeps the selection. It decides once which pointer events are
// its own and marks them handled, so the scene's tools never ask the UI again. After the
// late frame ticks it fills the overlay draw list.
class UiModule : public WorldModule {
public:
    void processInput(World& world) override;
    void lateFrame(World& world) override;
    void sceneUnloading(World& world) override;

    // Every active UI element of the scene in draw order (later ones on top).
    std::vector<UiElement> layout(World& world) const;
    // The topmost element under a screen point that takes pointer hits, or nullptr.
    Entity* hitTest(World& world, Vector2 screenPoint) const;

    // The safe area and pixel density the platform reports; the defaults until it does.
    const ScreenMetrics& screenMetrics() const { return metrics_; }
    void setScreenMetrics(const ScreenMetrics& m) { metrics_ = m; }

    EventSystem* eventSystem() const;
    void addEventSystem(EventSystem* es);
    void removeEventSystem(EventSystem* es);

private:
    struct Press {
        int pointerId;
        Ref<Entity> target;
    };
    // Delivers a press; true when it is the UI's own (it selected a control or landed on a
    // panel that blocks the scene).
    bool pointerDown(World& world, EventSystem& es, const PointerEvent& e);
    void pointerMove(const PointerEvent& e);
    void pointerUp(World& world, const PointerEvent& e);
    void updateHover(World& world, const Input& input);
    void draw(World& world, Overlay& overlay);
    int spriteTexture(Overlay& overlay, const std::shared_ptr<const Sprite>& sprite);

    ScreenMetrics metrics_;
    std::vector<Ref<EventSystem>> eventSystems_;
    std::vector<Press> presses_;
    std::vector<int> ownPointers_;  // pointers whose press the UI took, until they lift
    Ref<Button> hovered_;
    const Overlay* textureOwner_ = nullptr;
    int fontTexture_ = -1;
    std::vector<std::pair<std::shared_ptr<const Sprite>, int>> spriteTextures_;
};

}  // namespace sb
