/*
 * Feeds keyboard axes and mouse movement into the camera motion it inherits. start() resets that
 * motion with the current transform and captures the cursor; update() then gathers four axis
 * values and hands them to tick() with the smoothed frame time. fixedUpdate() separately keeps the
 * cursor in step with the right mouse button. Without an input module the axes are zero, yet the
 * motion still ticks.
 */
#include "camera/FBasic_FreeCameraBehaviour_edited.h"

#include "platform/input/input.h"
#include "platform/scene/world.h"

namespace sb {

void FBasic_FreeCameraBehaviour_edited::reflect(TypeBuilder<FBasic_FreeCameraBehaviour_edited>& t) {
    using T = FBasic_FreeCameraBehaviour_edited;
    t.field<float>("SpeedMultiplier", &T::SpeedMultiplier)
        .field<float>("AccelerationSmothnessValue", &T::AccelerationSmothnessValue)
        .field<float>("RotationSmothnessValue", &T::RotationSmothnessValue)
        .field<float>("MouseSensitivity", &T::MouseSensitivity)
        .field<float>("turboModeMultiply", &T::turboModeMultiply)
        .field<Vector3>("speeds", &T::speeds)
        .field<float>("ySpeed", &T::ySpeed)
        .field<float>("turbo", &T::turbo);
}

void FBasic_FreeCameraBehaviour_edited::start() {
    reset(transform());
    if (Input* input = world().module<Input>()) {
        input->setCursorLocked(true);
        input->setCursorVisible(false);
    }
}

void FBasic_FreeCameraBehaviour_edited::update() {
    const Input* input = world().module<Input>();
    float h = input ? input->getAxis("Horizontal") : 0.0f;
    float v = input ? input->getAxis("Vertical") : 0.0f;
    // The mouse turns the camera only while it is held by the right button: a free cursor
    // moving over the menu leaves the view alone.
    bool turning = input && input->getKey(Key::MouseRight);
    float turnH = turning ? input->getAxis("Mouse X") : 0.0f;
    float turnV = turning ? input->getAxis("Mouse Y") : 0.0f;
    tick(transform(), input, h, v, turnH, turnV, world().time().smoothDeltaTime());
}

void FBasic_FreeCameraBehaviour_edited::fixedUpdate() {
    Input* input = world().module<Input>();
    if (!input) return;
    bool held = input->getKey(Key::MouseRight);
    // The cursor capture made in start() lasts only until a fixed step finds the button up: held
    // means locked and hidden, released means free and visible.
    input->setCursorLocked(held);
    input->setCursorVisible(!held);
}

}  // namespace sb
