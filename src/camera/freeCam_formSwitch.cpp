/*
 * Keeps one of two free camera forms enabled, chosen by the keys held in the current frame.
 * start() fills in refs that were not set and selects the touch form; update() then calls
 * useKeyboard() only when the choice changes, so motion state is copied at a handover and not
 * every frame. With either form missing, nothing is switched.
 */
#include "camera/freeCam_formSwitch.h"

#include "camera/FBasic_FreeCameraBehaviour_edited.h"
#include "camera/FBasic_FreeCameraBehaviour_edited_android.h"
#include "platform/input/input.h"
#include "platform/scene/world.h"

namespace sb {

void freeCam_formSwitch::reflect(TypeBuilder<freeCam_formSwitch>& t) {
    t.field("touchForm", &freeCam_formSwitch::touchForm)
        .field("keyboardForm", &freeCam_formSwitch::keyboardForm)
        // Before both forms move the camera in the frame.
        .executionOrder(-5);
}

void freeCam_formSwitch::start() {
    if (!touchForm) touchForm = getComponent<FBasic_FreeCameraBehaviour_edited_android>();
    if (!keyboardForm) keyboardForm = getComponent<FBasic_FreeCameraBehaviour_edited>();
    useKeyboard(false);
}

bool freeCam_formSwitch::keyboardInUse() const {
    const Input* input = world().module<Input>();
    if (!input) return false;
    for (Key k : {Key::W, Key::A, Key::S, Key::D, Key::Up, Key::Down, Key::Left, Key::Right,
                  Key::MouseRight})
        if (input->getKey(k)) return true;
    return false;
}

void freeCam_formSwitch::update() {
    if (!touchForm || !keyboardForm) return;
    bool want = keyboardInUse();
    if (want != keyboardForm->enabled()) useKeyboard(want);
}

void freeCam_formSwitch::useKeyboard(bool on) {
    auto* touch = touchForm.get();
    auto* keys = keyboardForm.get();
    if (!touch || !keys) return;
    FreeCameraMotion& from = on ? static_cast<FreeCameraMotion&>(*touch) : *keys;
    // Assigning through the base references copies just the FreeCameraMotion part; the touch
    // form's inputReader and canMoveCam stay its own. The copy must come before the setEnabled
    // calls, as its condition reads the enabled flags from before the switch.
    FreeCameraMotion& to = on ? static_cast<FreeCameraMotion&>(*keys) : *touch;
    // A form that never ran has no state worth keeping: it starts from the other's.
    if (touch->enabled() || keys->enabled()) to = from;
    keys->setEnabled(on);
    touch->setEnabled(!on);
}

}  // namespace sb
