/*
 * Registers the three angular limits of a joint for reflection and sets them together at run time.
 */
#include "platform/physics/cone_twist_joint.h"

#include <cmath>

#include "platform/physics/rigid_body.h"

namespace sb {

void ConeTwistJoint::reflect(TypeBuilder<ConeTwistJoint>& b) {
    reflectCommon(b);
    b.field("swingSpan1", &ConeTwistJoint::swing1_)
        .field("swingSpan2", &ConeTwistJoint::swing2_)
        .field("twistSpan", &ConeTwistJoint::twist_);
}

void ConeTwistJoint::setLimits(float swing1Deg, float swing2Deg, float twistDeg) {
    // One non-finite angle rejects all three, without a log line.
    if (!std::isfinite(swing1Deg) || !std::isfinite(swing2Deg) || !std::isfinite(twistDeg)) return;
    // Spans are kept as magnitudes: -30 is stored as 30.
    swing1_ = std::fabs(swing1Deg);
    swing2_ = std::fabs(swing2Deg);
    twist_ = std::fabs(twistDeg);
    settingsChanged();
}

}  // namespace sb
