#pragma once

#include "platform/core/math.h"

namespace sb {

class Entity;

// The world box around what an entity and its children draw: each shown mesh renderer's
// primitive (a unit shape; the capsule two units tall) through its entity's placement.
// False when nothing under the entity draws.
bool renderBounds(const Entity& root, Vector3& min, Vector3& max);

}  // namespace sb
