#pragma once

namespace sb {

// Registers the game state's components.
void registerStateTypes();

}  // namespace sb
