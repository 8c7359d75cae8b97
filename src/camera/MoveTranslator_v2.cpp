/*
 * Sits in the middle of the touch path: the touch field updates at order -20, this reader at -10,
 * and the camera then uses the result, so a drag takes effect in the frame it was made.
 */
#include "camera/MoveTranslator_v2.h"

#include <algorithm>

#include "camera/FixedTouchField.h"
#include "platform/scene/world.h"
#include "platform/ui/joystick.h"

namespace sb {

float MoveTranslator_v2::pixelsToReference(int screenWidth, int screenHeight) {
    // The floor of 1 prevents a division by zero when a screen side is 0. On a 2400x1080 screen
    // the factor is 720 / 1080, about 0.667, so a 108 px drag becomes 72 and, with touchSens 0.1,
    // turns by 7.2.
    int shortSide = std::max(1, std::min(screenWidth, screenHeight));
    return kReferenceShortSide / static_cast<float>(shortSide);
}

void MoveTranslator_v2::reflect(TypeBuilder<MoveTranslator_v2>& t) {
    using T = MoveTranslator_v2;
    t.field("touchpad", &T::touchpad)
        .field("joystick", &T::joystick)
        .field("touchSens", &T::touchSens)
        .field("pl_move_H", &T::pl_move_H)
        .field("pl_move_V", &T::pl_move_V)
        .field("pl_cam_H", &T::pl_cam_H)
        .field("pl_cam_V", &T::pl_cam_V)
        .executionOrder(-10);
}

void MoveTranslator_v2::update() {
    // A missing control reads as one at rest.
    const Joystick* stick = joystick.get();
    pl_move_H = stick ? stick->horizontal() : 0.0f;
    pl_move_V = stick ? stick->vertical() : 0.0f;
    const FixedTouchField* field = touchpad.get();
    Vector2 drag = field ? field->TouchDist : Vector2{};
    float toReference = pixelsToReference(world().screenWidth(), world().screenHeight());
    pl_cam_H = drag.x * toReference * touchSens;
    pl_cam_V = drag.y * toReference * touchSens;
}

}  // namespace sb
