#include "camera/free_camera_motion.h"

#include "platform/input/input.h"
#include "platform/scene/transform.h"

namespace sb {

void FreeCameraMotion::reset(const Transform& camera) {
    speeds = {};
    ySpeed = 0.0f;
    rotation = camera.eulerAngles();
}

void FreeCameraMotion::tick(Transform& camera, const Input* input, float h, float v, float turnH,
                            float turnV, float s) {
    auto held = [&](Key k) { return input && input->getKey(k); };
    turbo = lerp(turbo, held(Key::LeftShift) ? turboModeMultiply : 1.0f, s * 5.0f);

    // The target angles move at once; the camera follows them through the smoothing below.
    rotation.x -= turnV * MouseSensitivity;
    rotation.y += turnH * MouseSensitivity;

    float accel = s * AccelerationSmothnessValue;
    speeds.z = lerp(speeds.z, v * s * SpeedMultiplier * turbo, accel);
    speeds.x = lerp(speeds.x, h * s * SpeedMultiplier * turbo, accel);
    // Both travel axes as they are before this frame's turn.
    Vector3 forward = camera.forward();
    Vector3 right = camera.right();
    camera.setPosition(camera.position() + forward * speeds.z);
    camera.setPosition(camera.position() + right * speeds.x);

    camera.setRotation(Quaternion::slerp(camera.rotation(), Quaternion::euler(rotation),
                                         s * RotationSmothnessValue));

    // Left control sinks the camera and wins over "Jump", which lifts it.
    float target = 0.0f;
    if (held(Key::LeftControl))
        target = 1.0f;
    else if (input && input->getButton("Jump"))
        target = -1.0f;
    ySpeed = lerp(ySpeed, target, accel);
    camera.setPosition(camera.position() + Vector3::down() * ySpeed * turbo * s * SpeedMultiplier);
}

}  // namespace sb
