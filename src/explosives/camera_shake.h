#pragma once

#include <cstdint>

#include "platform/core/math.h"
#include "platform/reflect/type_builder.h"

namespace sb {

// A short shake of the camera it sits on, kicked by nearby blasts. It only ever adds a
// small offset for one frame and takes it back before anyone else moves the camera, so
// whatever flies or places the camera keeps working as if it were not there.
class camera_shake : public Component {
public:
    float maxOffset = 0.5f;  // world units at full shake
    float maxAngle = 2.5f;   // degrees of turn at full shake: what the eye notices far off
    float decay = 1.2f;      // shake lost per second

    static void reflect(TypeBuilder<camera_shake>& t);

    // Adds shake in 0..1 (it saturates at 1).
    void Kick(float amount);
    float shake() const { return shake_; }

    void update() override;
    void lateUpdate() override;
    void onDisable() override;

private:
    void takeBack();
    float jitter();
    float shake_ = 0.0f;
    Vector3 applied_;
    Quaternion appliedTurn_ = Quaternion::identity();
    // Its own small generator: a shake must not shift the game's seeded random sequence.
    uint32_t rng_ = 0x9e3779b9u;
};

}  // namespace sb
