#pragma once

#include "platform/core/math.h"
#include "platform/reflect/type_builder.h"
#include "platform/ui/pointer_handler.h"

namespace sb {

// The touch field: an invisible screen area that turns a finger held on it into a drag
// distance per frame, in pixels. The camera turns by it; a press that does not move gives
// (0, 0) and stays a tap for the interaction tool.
class FixedTouchField : public Component, public PointerHandler {
public:
    Vector2 TouchDist;
    Vector2 PointerOld;
    int PointerId = 0;
    bool Pressed = false;

    static void reflect(TypeBuilder<FixedTouchField>& t);
    void update() override;
    void onPointerDown(const PointerEvent& e) override;
    void onPointerUp(const PointerEvent& e) override;
    // A field hidden under a held finger gets no release: it lets go there.
    void onDisable() override;
};

}  // namespace sb
