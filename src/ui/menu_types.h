#pragma once

namespace sb {

// Registers the spawn menu's components.
void registerMenuTypes();

}  // namespace sb
