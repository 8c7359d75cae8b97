#pragma once

#include <span>

namespace sb {

// Registers every component type of the engine and the game with the type registry.
// This is the one list of types; scene files, clones and the checker read the registry.
void registerAllComponentTypes();

// A component type's name before it was renamed, still read from scene and template files.
struct FormerTypeName {
    const char* former;
    const char* current;
};
std::span<const FormerTypeName> formerTypeNames();

}  // namespace sb
