/*
 * Holds an optional angle range, in degrees, on top of the common joint settings; setLimits()
 * changes the switch and both ends together.
 */
#pragma once

#include "platform/physics/joint.h"

namespace sb {

class HingeJoint : public Joint {
public:
    static void reflect(TypeBuilder<HingeJoint>& b);
    bool useLimits() const { return useLimits_; }
    float minAngle() const { return min_; }
    float maxAngle() const { return max_; }
    void setLimits(bool on, float minDeg, float maxDeg);

private:
    friend class PhysicsWorld;
    friend struct PhysicsWorld::Impl;
    // The range below keeps its values even while this is off.
    bool useLimits_ = false;
    float min_ = -90.0f;  // degrees
    float max_ = 90.0f;
};

}  // namespace sb
