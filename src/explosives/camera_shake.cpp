#include "explosives/camera_shake.h"

#include <algorithm>

#include "platform/scene/entity.h"
#include "platform/scene/world.h"

namespace sb {

void camera_shake::reflect(TypeBuilder<camera_shake>& t) {
    t.field("maxOffset", &camera_shake::maxOffset, 0.0f, 5.0f)
        .field("maxAngle", &camera_shake::maxAngle, 0.0f, 20.0f)
        .field("decay", &camera_shake::decay, 0.01f, 100.0f)
        .operation("Kick", &camera_shake::Kick)
        // First in every phase: the offset is taken back before the camera's own update.
        .executionOrder(-1000);
}

void camera_shake::Kick(float amount) {
    if (!(amount > 0.0f)) return;
    shake_ = std::min(1.0f, shake_ + amount);
}

void camera_shake::takeBack() {
    transform().translate(-applied_);
    transform().setLocalRotation(transform().localRotation() * Quaternion::inverse(appliedTurn_));
    applied_ = Vector3{};
    appliedTurn_ = Quaternion::identity();
}

// A draw in -1..1.
float camera_shake::jitter() {
    rng_ = rng_ * 1664525u + 1013904223u;
    return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 23) - 1.0f;
}

void camera_shake::update() {
    takeBack();
}

void camera_shake::lateUpdate() {
    float dt = world().time().deltaTime();
    // A paused game holds the picture still.
    if (shake_ <= 0.0f || dt <= 0.0f) return;
    shake_ = std::max(0.0f, shake_ - decay * dt);
    // The offset squared, so small kicks barely move the camera and big ones jolt it; the
    // turn in proportion, since from far off a small turn is what the eye still sees.
    applied_ = Vector3{jitter(), jitter(), 0.3f * jitter()} * (maxOffset * shake_ * shake_);
    float pitch = jitter(), yaw = jitter(), roll = 0.5f * jitter();
    appliedTurn_ = Quaternion::euler(Vector3{pitch, yaw, roll} * (maxAngle * shake_));
    transform().translate(applied_);
    transform().setLocalRotation(transform().localRotation() * appliedTurn_);
}

void camera_shake::onDisable() {
    takeBack();
}

}  // namespace sb
