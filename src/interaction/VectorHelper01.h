#pragma once

#include "platform/core/math.h"
#include "platform/reflect/type_builder.h"

namespace sb {

// Source of a random sideways offset in a camera's local frame, with no forward part.
class VectorHelper01 : public Component {
public:
    Vector3 returnRandVector();
};

}  // namespace sb
