#pragma once

#include <string>
#include <vector>

namespace sb {

class World;

// Loads every scene of the list and every template under assets/templates, without running
// them, and returns every error found (empty when all is well).
std::vector<std::string> checkAllScenes(World& world);

}  // namespace sb
