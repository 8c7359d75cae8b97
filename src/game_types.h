#pragma once

namespace sb {

// Registers every component type of the engine and the game with the type registry.
// This is the one list of types; scene files, clones and the checker read the registry.
void registerAllComponentTypes();

}  // namespace sb
