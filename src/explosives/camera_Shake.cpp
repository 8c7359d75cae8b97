#include "explosives/camera_Shake.h"

#include <algorithm>

#include "platform/core/random.h"
#include "platform/scene/entity.h"
#include "platform/scene/world.h"

namespace sb {

void camera_Shake::reflect(TypeBuilder<camera_Shake>& t) {
    t.field("maxOffset", &camera_Shake::maxOffset)
        .field("decay", &camera_Shake::decay)
        .operation("Kick", &camera_Shake::Kick)
        // First in every phase: the offset is taken back before the camera's own update.
        .executionOrder(-1000);
}

void camera_Shake::Kick(float amount) {
    if (!(amount > 0.0f)) return;
    shake_ = std::min(1.0f, shake_ + amount);
}

void camera_Shake::takeBack() {
    transform().translate(-applied_);
    applied_ = Vector3{};
}

void camera_Shake::update() {
    takeBack();
}

void camera_Shake::lateUpdate() {
    float dt = world().time().deltaTime();
    // A paused game holds the picture still.
    if (shake_ <= 0.0f || dt <= 0.0f) return;
    shake_ = std::max(0.0f, shake_ - decay * dt);
    // Squared, so small kicks barely move the view and big ones jolt it.
    float amplitude = maxOffset * shake_ * shake_;
    applied_ = Vector3{Random::range(-1.0f, 1.0f), Random::range(-1.0f, 1.0f),
                       Random::range(-0.3f, 0.3f)} *
               amplitude;
    transform().translate(applied_);
}

void camera_Shake::onDisable() {
    takeBack();
}

}  // namespace sb
