#pragma once

namespace sb {

class Entity;
class World;

// Clears the play area: every entity with its own rigid body whose collider meets the sphere
// of `radius` around `centre` goes (with its children), then every ragdoll entity ("dude"),
// wherever it is; a thing the player made goes whole with its body. Fixed geometry stays. Without a
// centre nothing happens. The player's undo history keeps what went, so that an undo brings it all
// back.
void deleteAllAround(World& world, Entity* centre, float radius);

}  // namespace sb
