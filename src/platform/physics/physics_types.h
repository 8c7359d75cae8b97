#pragma once

namespace sb {

// Registers RigidBody, the colliders and the joints with the type registry.
void registerPhysicsTypes();

}  // namespace sb
