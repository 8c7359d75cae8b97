#pragma once

#include "platform/input/input.h"

namespace sb {

// Implemented by components that take pointer presses on their UI element (a touch field,
// the joystick, buttons). A press goes to the handlers on the topmost element under the
// pointer, or on its nearest ancestor that has one; that element then gets the drags and
// the release of the same pointer, wherever the pointer is by then.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void onPointerDown(const PointerEvent&) {}
    virtual void onDrag(const PointerEvent&) {}
    virtual void onPointerUp(const PointerEvent&) {}
};

class Button;

// Implemented by components that want to hear every click of the buttons below their
// entity (a menu's click sound): the UI tells them after the button's own callbacks ran.
class ClickListener {
public:
    virtual ~ClickListener() = default;
    virtual void onButtonClicked(Button&) {}
};

}  // namespace sb
