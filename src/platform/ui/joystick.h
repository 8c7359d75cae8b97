#pragma once

#include "platform/reflect/type_builder.h"
#include "platform/scene/entity.h"
#include "platform/scene/ref.h"
#include "platform/ui/pointer_handler.h"

namespace sb {

// The on-screen joystick: a round area (its element) with a handle (a child element) that
// follows the pressing pointer. Horizontal and vertical run from -1 to 1 across the area's
// radius and fall back to 0 when the pointer lifts. Works the same for mouse and touch.
class Joystick : public Component, public PointerHandler {
public:
    // How far the handle travels, as a fraction of the radius.
    float handleRange = 1.0f;
    // Deflections below this fraction of the radius read as 0.
    float deadZone = 0.0f;
    Ref<Entity> handle;

    static void reflect(TypeBuilder<Joystick>& t);

    float horizontal() const { return value_.x; }
    float vertical() const { return value_.y; }
    Vector2 direction() const { return value_; }

    void onPointerDown(const PointerEvent& e) override;
    void onDrag(const PointerEvent& e) override;
    void onPointerUp(const PointerEvent& e) override;
    void onDisable() override;

private:
    void follow(Vector2 screenPoint);
    void setValue(Vector2 v, float radiusUnits);

    Vector2 value_;
    int pointerId_ = 0;
    bool held_ = false;
};

}  // namespace sb
