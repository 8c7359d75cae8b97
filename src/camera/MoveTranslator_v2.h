#pragma once

#include "platform/reflect/type_builder.h"
#include "platform/scene/ref.h"

namespace sb {

class FixedTouchField;
class Joystick;

// The input reader of the touch camera: each frame it copies the joystick's axes and the
// touch field's drag, scaled by `touchSens`, into four numbers the free camera reads.
class MoveTranslator_v2 : public Component {
public:
    Ref<FixedTouchField> touchpad;
    Ref<Joystick> joystick;
    float touchSens = 0.1f;
    float pl_move_H = 0.0f;
    float pl_move_V = 0.0f;
    float pl_cam_H = 0.0f;
    float pl_cam_V = 0.0f;

    static void reflect(TypeBuilder<MoveTranslator_v2>& t);
    void update() override;
};

}  // namespace sb
