#pragma once

#include "camera/free_camera_motion.h"
#include "platform/reflect/type_builder.h"
#include "platform/scene/ref.h"

namespace sb {

class MoveTranslator_v2;

// The free camera of a phone: the on-screen joystick (through the input reader) flies it
// with smoothed speeds, a drag on the touch field turns it towards target angles that the
// camera follows smoothly; Shift is turbo, left Ctrl sinks and "Jump" lifts it. The camera
// stations write `rotation` when they move the camera.
class FBasic_FreeCameraBehaviour_edited_android : public Component, public FreeCameraMotion {
public:
    Ref<MoveTranslator_v2> inputReader;
    bool canMoveCam = true;

    static void reflect(TypeBuilder<FBasic_FreeCameraBehaviour_edited_android>& t);
    void start() override;
    void update() override;
};

}  // namespace sb
