/*
 * Builds a small UI scene for a test, a canvas entity plus an event system, and hangs elements
 * under it. A button starts as a plain element, whose Placement is copied onto a new
 * RectTransform, and then gains its image and button parts. Input is scripted through the world's
 * Input module and takes effect as frames are stepped, after which the selection is read back from
 * the event system.
 */
#pragma once

#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/joystick.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_module.h"
#include "support/test_world.h"

namespace sb::test {

struct Placement {
    Vector2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f}, pivot{0.5f, 0.5f};
    Vector2 size{100, 100}, position{0, 0};
};

// A canvas with an event system, and helpers to hang elements under it.
class UiFixture {
public:
    explicit UiFixture(TestWorld& tw) : tw_(tw) {
        canvas = tw.create("Canvas");
        canvas->addComponent<Canvas>();
        tw.create("EventSystem")->addComponent<EventSystem>();
    }

    Entity* element(const std::string& name, const Placement& p, Entity* parent = nullptr) {
        // A null parent puts the element directly under the canvas.
        Entity* e = tw_.create(name, parent ? parent : canvas);
        auto* rt = e->addComponent<RectTransform>();
        rt->anchorMin = p.anchorMin;
        rt->anchorMax = p.anchorMax;
        rt->pivot = p.pivot;
        rt->sizeDelta = p.size;
        rt->anchoredPosition = p.position;
        return e;
    }
    Button* button(const std::string& name, const Placement& p, Entity* parent = nullptr) {
        Entity* e = element(name, p, parent);
        e->addComponent<Image>();
        return e->addComponent<Button>();
    }

    Input& input() { return *tw_->module<Input>(); }
    EventSystem& events() { return *EventSystem::current(tw_.world()); }
    Entity* selected() { return events().currentSelectedGameObject(); }
    // A tap: down this frame, up the next.
    void tap(Vector2 p) {
        input().scriptTap(p);
        tw_.step(2);
    }

    Entity* canvas;

private:
    // Held by reference, so the TestWorld must outlive the fixture.
    TestWorld& tw_;
};

}  // namespace sb::test
