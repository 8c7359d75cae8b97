#pragma once

#include "platform/reflect/type_builder.h"

namespace sb {

// How long an explosion's effect entity (fireball, smoke, sparks, bang) stays in the scene:
// a fixed time or one drawn from a range, counted from its creation step.
class effectExplosion : public Component {
public:
    float TimeBeforeDestroy = 3.9f;
    bool useRandomTime = false;
    float t_random_min = 0.0f;
    float t_random_max = 0.0f;

    static void reflect(TypeBuilder<effectExplosion>& t);
    void start() override;
};

}  // namespace sb
