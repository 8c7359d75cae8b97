/*
 * Keeps the id of the pointer holding the button and a hover flag, from which currentTint picks a
 * colour. Disabling the component clears both, while setInteractable(false) drops only the press.
 */
#include "platform/ui/button.h"

namespace sb {

void Button::reflect(TypeBuilder<Button>& t) {
    t.field("interactable", &Button::interactable)
        .field("onClick", &Button::onClick)
        .field("normalColor", &Button::normalColor)
        .field("highlightedColor", &Button::highlightedColor)
        .field("pressedColor", &Button::pressedColor)
        .field("disabledColor", &Button::disabledColor)
        .operation("setInteractable", &Button::setInteractable);
}

void Button::setInteractable(bool value) {
    interactable = value;
    if (!value) pressedBy_ = kNone;
}

void Button::onPointerDown(const PointerEvent& e) {
    if (interactable) pressedBy_ = e.pointerId;
}

void Button::onPointerUp(const PointerEvent& e) {
    // Only the pointer of the latest press clears it: if pointer 0 pressed, lifting pointer 1
    // leaves the button pressed.
    if (pressedBy_ == e.pointerId) pressedBy_ = kNone;
}

void Button::onDisable() {
    pressedBy_ = kNone;
    hovered_ = false;
}

void Button::click() {
    if (interactable && isActiveAndEnabled()) onClick.invoke();
}

Color Button::currentTint() const {
    // The order is the priority: disabled, pressed, hovered, normal.
    if (!interactable) return disabledColor;
    if (isPressed()) return pressedColor;
    if (hovered_) return highlightedColor;
    return normalColor;
}

}  // namespace sb
