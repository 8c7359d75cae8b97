#pragma once

#include "platform/reflect/type_builder.h"

namespace sb {

// Turns its entity to a random heading about the vertical when created, so that a row of
// spawned things does not stand in step.
class obj_spawner_RandRotation : public Component {
public:
    float minAngle = -50.0f;
    float maxAngle = 50.0f;
    float AngleFinal = 0.0f;

    static void reflect(TypeBuilder<obj_spawner_RandRotation>& t);
    void start() override;
};

}  // namespace sb
