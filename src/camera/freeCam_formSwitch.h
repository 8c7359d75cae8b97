#pragma once

#include "platform/reflect/type_builder.h"
#include "platform/scene/ref.h"

namespace sb {

class FBasic_FreeCameraBehaviour_edited;
class FBasic_FreeCameraBehaviour_edited_android;

// Lets one camera carry both forms of the free camera: the touch form flies it, except
// while the keyboard or the right mouse button is in use, when the keyboard-and-mouse form
// takes over. The form taking over carries on from the other's speeds and target angles,
// so the camera glides on and the camera stations' hand-over (to the touch form) holds.
class freeCam_formSwitch : public Component {
public:
    Ref<FBasic_FreeCameraBehaviour_edited_android> touchForm;
    Ref<FBasic_FreeCameraBehaviour_edited> keyboardForm;

    static void reflect(TypeBuilder<freeCam_formSwitch>& t);
    void start() override;
    void update() override;

private:
    bool keyboardInUse() const;
    void useKeyboard(bool on);
};

}  // namespace sb
