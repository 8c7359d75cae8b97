#pragma once

#include "platform/core/math.h"

namespace sb {

class Input;
class Transform;

// What both forms of the free camera share: the smoothed travel, turn and vertical moves of
// one frame tick, given this frame's travel axes (h, v) and the change of the target angles.
struct FreeCameraMotion {
    float SpeedMultiplier = 10.0f;
    float AccelerationSmothnessValue = 10.0f;
    float RotationSmothnessValue = 10.0f;
    float MouseSensitivity = 5.0f;
    float turboModeMultiply = 5.0f;
    Vector3 speeds;
    float ySpeed = 0.0f;
    Vector3 rotation;
    float turbo = 1.0f;

    // The creation step: still, aimed as the camera is.
    void reset(const Transform& camera);
    // Steps 2 to 8 of a frame tick; `turnH` and `turnV` are the turn input (already scaled,
    // or 0 while turning is off); `s` is the smoothed frame time.
    void tick(Transform& camera, const Input* input, float h, float v, float turnH, float turnV,
              float s);
};

}  // namespace sb
