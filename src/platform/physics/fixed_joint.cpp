/*
 * Registers the common joint settings for reflection and adds none.
 */
#include "platform/physics/fixed_joint.h"

#include "platform/physics/rigid_body.h"

namespace sb {

void FixedJoint::reflect(TypeBuilder<FixedJoint>& b) {
    reflectCommon(b);
}

}  // namespace sb
