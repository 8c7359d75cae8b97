/*
 * Drives the inherited camera motion from the values of an input reader instead of reading axes
 * itself. start() resets the motion with the current transform, and update() passes the reader's
 * move and turn values to tick(). The input module still goes along as an argument, next to the
 * smoothed frame time.
 */
#include "camera/FBasic_FreeCameraBehaviour_edited_android.h"

#include "camera/MoveTranslator_v2.h"
#include "platform/input/input.h"
#include "platform/scene/world.h"

namespace sb {

void FBasic_FreeCameraBehaviour_edited_android::reflect(
    TypeBuilder<FBasic_FreeCameraBehaviour_edited_android>& t) {
    using T = FBasic_FreeCameraBehaviour_edited_android;
    t.field("inputReader", &T::inputReader)
        .field("canMoveCam", &T::canMoveCam)
        .field<float>("SpeedMultiplier", &T::SpeedMultiplier)
        .field<float>("AccelerationSmothnessValue", &T::AccelerationSmothnessValue)
        .field<float>("RotationSmothnessValue", &T::RotationSmothnessValue)
        .field<float>("MouseSensitivity", &T::MouseSensitivity)
        .field<float>("turboModeMultiply", &T::turboModeMultiply)
        .field<Vector3>("speeds", &T::speeds)
        .field<float>("ySpeed", &T::ySpeed)
        .field<Vector3>("rotation", &T::rotation)
        .field<float>("turbo", &T::turbo);
}

void FBasic_FreeCameraBehaviour_edited_android::start() {
    reset(transform());
}

void FBasic_FreeCameraBehaviour_edited_android::update() {
    const MoveTranslator_v2* reader = inputReader.get();
    float h = reader ? reader->pl_move_H : 0.0f;
    float v = reader ? reader->pl_move_V : 0.0f;
    // Clearing canMoveCam zeroes only the turning, so the joystick can still fly the camera. A
    // missing reader zeroes all four values, and the tick below runs regardless.
    float turnH = reader && canMoveCam ? reader->pl_cam_H : 0.0f;
    float turnV = reader && canMoveCam ? reader->pl_cam_V : 0.0f;
    tick(transform(), world().module<Input>(), h, v, turnH, turnV,
         world().time().smoothDeltaTime());
}

}  // namespace sb
