/*
 * Registers a hinge's limit switch and angle range for reflection and sets them together at run
 * time.
 */
#include "platform/physics/hinge_joint.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/rigid_body.h"

namespace sb {

void HingeJoint::reflect(TypeBuilder<HingeJoint>& b) {
    reflectCommon(b);
    b.field("useLimits", &HingeJoint::useLimits_)
        .field("min", &HingeJoint::min_)
        .field("max", &HingeJoint::max_);
}

void HingeJoint::setLimits(bool on, float minDeg, float maxDeg) {
    // A non-finite angle leaves the switch unchanged too, even when on is false.
    if (!std::isfinite(minDeg) || !std::isfinite(maxDeg)) return;
    useLimits_ = on;
    // Swapped bounds are put in order: 90 and -45 give min -45, max 90.
    min_ = std::min(minDeg, maxDeg);
    max_ = std::max(minDeg, maxDeg);
    settingsChanged();
}

}  // namespace sb
