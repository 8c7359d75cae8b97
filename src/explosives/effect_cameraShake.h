#pragma once

#include "platform/reflect/type_builder.h"

namespace sb {

// On an explosion effect: kicks the main camera's shake, fading with distance to nothing
// at `range`. The camera gets a camera_shake the first time a blast reaches it.
class effect_cameraShake : public Component {
public:
    float strength = 0.6f;  // shake in 0..1 at the blast point
    float range = 40.0f;

    static void reflect(TypeBuilder<effect_cameraShake>& t);
    void start() override;
};

}  // namespace sb
