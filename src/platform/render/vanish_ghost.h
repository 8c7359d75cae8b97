#pragma once

#include <vector>

#include "platform/reflect/type_registry.h"

namespace sb {

class World;

// What is left to see of something that vanished at once: a copy of its shapes, without a
// body, that drifts by `drift`, shrinks to `shrinkTo` of its size and turns to `tint` over
// `seconds`, then goes. Water that devours and a hole that swallows leave one, so a player
// sees the thing sink or get sucked in instead of blinking out.
class VanishGhost : public Component {
public:
    Vector3 drift{0.0f, -1.2f, 0.0f};
    float seconds = 1.2f;
    float shrinkTo = 0.4f;
    Color tint{0.3f, 0.8f, 0.2f, 1.0f};

    static void reflect(TypeBuilder<VanishGhost>& t);
    void start() override;
    void update() override;

private:
    float age_ = 0.0f;
    Vector3 from_;
    std::vector<Color> colours_;
};

// Leaves a ghost of every shape `victim` and its children draw, where they are now.
Entity* leaveVanishGhost(World& world, Entity& victim, Vector3 drift, float seconds, float shrinkTo,
                         Color tint);

}  // namespace sb
