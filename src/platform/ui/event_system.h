#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "platform/reflect/type_registry.h"
#include "platform/scene/entity.h"
#include "platform/scene/ref.h"
#include "platform/scene/world_module.h"
#include "platform/ui/pointer_handler.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/screen_metrics.h"

namespace sb {

class Button;
class Overlay;
struct Sprite;
class World;

// The scene's UI event system: while one is active, pointer presses reach the UI, and it
// holds the control that the UI currently has selected. A press on a selectable control
// (a Button) that is interactable selects it; any other press clears the selection.
class EventSystem : public Component {
public:
    // The active event system of the world's scene, or nullptr.
    static EventSystem* current(World& world);

    Entity* currentSelectedGameObject() const { return selected_.get(); }
    void setSelectedGameObject(Entity* e) { selected_ = e; }

    void onEnable() override;
    void onDisable() override;

private:
    Ref<Entity> selected_;
};

// One laid-out UI element: the entity and its rectangle in pixels.
struct UiElement {
    Entity* entity;
    Rect rect;
    float scale;  // pixels per reference unit of its canvas
};

// The UI's engine module. Frame step 1: lays the canvases out, hit-tests this frame's
// pointer events in draw order (topmost first), delivers presses, drags and releases,
// runs button clicks and keeps the selection. After the late frame ticks it fills the
// overlay draw list.
class UiModule : public WorldModule {
public:
    void processInput(World& world) override;
    void lateFrame(World& world) override;
    void sceneUnloading(World& world) override;

    // Every active UI element of the scene in draw order (later ones on top).
    std::vector<UiElement> layout(World& world) const;
    // The topmost element under a screen point that takes pointer hits, or nullptr.
    Entity* hitTest(World& world, Vector2 screenPoint) const;
    // True when the topmost element under the point, or one of its ancestors, blocks the scene.
    bool blocksScene(World& world, Vector2 screenPoint) const;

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
    void pointerDown(World& world, EventSystem& es, const PointerEvent& e);
    void pointerMove(const PointerEvent& e);
    void pointerUp(World& world, const PointerEvent& e);
    void updateHover(World& world, const Input& input);
    void draw(World& world, Overlay& overlay);
    int spriteTexture(Overlay& overlay, const std::shared_ptr<const Sprite>& sprite);

    ScreenMetrics metrics_;
    std::vector<Ref<EventSystem>> eventSystems_;
    std::vector<Press> presses_;
    Ref<Button> hovered_;
    const Overlay* textureOwner_ = nullptr;
    int fontTexture_ = -1;
    std::vector<std::pair<std::shared_ptr<const Sprite>, int>> spriteTextures_;
};

}  // namespace sb
