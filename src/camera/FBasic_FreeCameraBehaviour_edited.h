#pragma once

#include "camera/free_camera_motion.h"
#include "platform/reflect/type_builder.h"

namespace sb {

// The free camera on a desktop: WASD or the arrows fly it, the mouse turns it while the
// right button is held (the cursor is locked and hidden meanwhile, and free otherwise, so
// the menu stays clickable), Shift is turbo, left Ctrl sinks and Space lifts it.
class FBasic_FreeCameraBehaviour_edited : public Component, public FreeCameraMotion {
public:
    static void reflect(TypeBuilder<FBasic_FreeCameraBehaviour_edited>& t);
    void start() override;
    void update() override;
    void fixedUpdate() override;
};

}  // namespace sb
