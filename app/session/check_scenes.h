#pragma once

#include <string>
#include <vector>

namespace sb {

class World;

// Loads every scene of the list and every template under assets/templates, without running
// them, and returns every error found (empty when all is well).
std::vector<std::string> checkAllScenes(World& world);

// Loads every template under assets/templates and returns what their components expect of
// their own template and do not find (an explosion without its self-destroyer, a fuse with
// no explosion set), one line each with the template's path. These are warnings: the game
// plays on without the missing step.
std::vector<std::string> templateWarnings(World& world);

}  // namespace sb
