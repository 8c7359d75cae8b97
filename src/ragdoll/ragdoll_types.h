#pragma once

namespace sb {

// Registers the ragdoll, template-helper and thrower components.
void registerRagdollTypes();

}  // namespace sb
