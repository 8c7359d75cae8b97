#pragma once

#include "platform/reflect/callback_list.h"
#include "platform/reflect/type_builder.h"
#include "platform/ui/pointer_handler.h"

namespace sb {

// A pressable control. A press selects it; a release over it invokes `onClick`. While not
// interactable it ignores presses and shows `disabledColor`. The tint multiplies the colour
// of the Image on the same entity.
class Button : public Component, public PointerHandler {
public:
    bool interactable = true;
    CallbackList onClick;
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    static void reflect(TypeBuilder<Button>& t);
    void setInteractable(bool value);

    void onPointerDown(const PointerEvent&) override;
    void onPointerUp(const PointerEvent&) override;
    void onDisable() override;

    // Invokes onClick when interactable (the UI calls it for a completed press).
    void click();
    bool isPressed() const { return pressedBy_ != kNone; }
    void setHovered(bool hovered) { hovered_ = hovered; }
    Color currentTint() const;

private:
    static constexpr int kNone = -1000;
    int pressedBy_ = kNone;
    bool hovered_ = false;
};

}  // namespace sb
