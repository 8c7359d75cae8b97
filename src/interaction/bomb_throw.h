#pragma once

#include "platform/core/math.h"
#include "platform/scene/template.h"

namespace sb {

class Entity;
class World;

// Throws `bomb`: created at `from` and turned so that it faces `towards`, then given `speed`
// along its forward axis as a velocity change (mass ignored). A template without a rigid body
// is created and aimed but not launched. The player's undo history hears of the throw.
Entity* throwTowards(World& world, const Template& bomb, Vector3 from, Vector3 towards,
                     float speed);

}  // namespace sb
