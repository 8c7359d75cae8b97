#pragma once

#include "platform/reflect/type_builder.h"
#include "platform/scene/ref.h"

namespace sb {

class FixedTouchField;
class Joystick;

// The input reader of the touch camera: each frame it copies the joystick's axes and the
// touch field's drag, scaled by `touchSens`, into four numbers the free camera reads.
// The drag comes in screen pixels; it is first brought to a reference screen whose shorter
// side is 720 px, so a flick across the same share of the screen turns the camera as far on
// a 2400x1080 phone, a 720p window or a page at any pixel density. `touchSens` means what
// it says at that reference size.
class MoveTranslator_v2 : public Component {
public:
    static constexpr float kReferenceShortSide = 720.0f;

    Ref<FixedTouchField> touchpad;
    Ref<Joystick> joystick;
    float touchSens = 0.1f;
    float pl_move_H = 0.0f;
    float pl_move_V = 0.0f;
    float pl_cam_H = 0.0f;
    float pl_cam_V = 0.0f;

    static void reflect(TypeBuilder<MoveTranslator_v2>& t);
    void update() override;

    // Reference pixels per screen pixel on a screen of that size.
    static float pixelsToReference(int screenWidth, int screenHeight);
};

}  // namespace sb
