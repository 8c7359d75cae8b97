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
    // The pointer id is taken as a position in the list of current touches; the mouse (and
    // an id past the list) reads the primary pointer instead.
    Vector2 p = input->mousePosition();
    if (PointerId >= 0 && PointerId < input->touchCount())
        p = input->touches()[static_cast<size_t>(PointerId)].position;
    TouchDist = p - PointerOld;
    PointerOld = p;
}

}  // namespace sb
