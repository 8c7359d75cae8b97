#pragma once

#include "platform/reflect/type_builder.h"

namespace sb {

// On a mark that belongs on the ground, such as a blast's scorch: at its start it moves its
// entity down onto the first fixed surface within `reach` below and only then switches its
// ParticleEffect on (the template leaves it off). With no such surface in reach, a blast high
// in the air, the mark is not made: a scorch never hangs in mid-air or sits on a crate that
// is about to fly off.
class effect_groundDecal : public Component {
public:
    float reach = 3.0f;
    float lift = 0.03f;  // above the surface, so the mark does not flicker in it

    static void reflect(TypeBuilder<effect_groundDecal>& t);
    void start() override;
};

}  // namespace sb
