#pragma once

namespace sb {

class Entity;
class Scene;

// Copies an entity tree into `into` below `parent` (nullptr = scene root): names, tags,
// layers, active flags, local placements and every component with its reflected fields.
// References that point inside the copied tree are moved to the copies; the rest keep
// their targets. The copy is not active yet: World::activateTree brings it to life.
Entity* cloneTree(const Entity& source, Scene& into, Entity* parent);

}  // namespace sb
