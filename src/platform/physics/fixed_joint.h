/*
 * A joint type with no settings beyond those of Joint.
 */
#pragma once

#include "platform/physics/joint.h"

namespace sb {

class FixedJoint : public Joint {
public:
    static void reflect(TypeBuilder<FixedJoint>& b);
};

}  // namespace sb
