/*
 * Holds two swing limits and one twist limit, in degrees, on top of the common joint settings;
 * setLimits() replaces all three at once and then reports the change.
 */
#pragma once

#include "platform/physics/joint.h"

namespace sb {

class ConeTwistJoint : public Joint {
public:
    static void reflect(TypeBuilder<ConeTwistJoint>& b);
    float swingSpan1() const { return swing1_; }
    float swingSpan2() const { return swing2_; }
    float twistSpan() const { return twist_; }
    void setLimits(float swing1Deg, float swing2Deg, float twistDeg);

private:
    friend class PhysicsWorld;
    friend struct PhysicsWorld::Impl;
    float swing1_ = 45.0f;  // degrees
    float swing2_ = 45.0f;
    float twist_ = 30.0f;
};

}  // namespace sb
