#include "camera/FixedTouchField.h"

#include "platform/input/input.h"
#include "platform/scene/world.h"

namespace sb {

void FixedTouchField::reflect(TypeBuilder<FixedTouchField>& t) {
    using T = FixedTouchField;
    t.field("TouchDist", &T::TouchDist)
        .field("PointerOld", &T::PointerOld)
        .field("PointerId", &T::PointerId)
        .field("Pressed", &T::Pressed)
        // Before the input reader and the camera, so they see this frame's drag.
        .executionOrder(-20);
}

void FixedTouchField::onPointerDown(const PointerEvent& e) {
    Pressed = true;
    PointerId = e.pointerId;
    PointerOld = e.position;
}

void FixedTouchField::onPointerUp(const PointerEvent&) {
    Pressed = false;
}

void FixedTouchField::onDisable() {
    Pressed = false;
    TouchDist = {};
}

void FixedTouchField::update() {
    if (!Pressed) {
        TouchDist = {};
        return;
    }
    const Input* input = world().module<Input>();
    if (!input) return;
    // The pressing pointer is followed by its own id (a finger's id, or the mouse's): with
    // another finger on the joystick, the list position of this one changes as fingers come
    // and go. A pointer already gone gives no drag.
    // A finger holding a body moves the body, not the view.
    Vector2 p;
    if (input->pointerClaimed(PointerId) || !input->pointerPosition(PointerId, p)) {
        TouchDist = {};
        return;
    }
    TouchDist = p - PointerOld;
    PointerOld = p;
}

}  // namespace sb
