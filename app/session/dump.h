#pragma once

#include <nlohmann/json.hpp>

namespace sb {

class World;

// The state of a world for checks from outside: every entity with its name, tag, active
// flag, world placement, component types and whatever run-time state components add.
nlohmann::json dumpWorld(World& world);

}  // namespace sb
