#pragma once

#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/data/asset.h"
#include "platform/scene/template.h"

namespace sb {

class Entity;
class World;

// The catalogue entry at `index`, or null for an index outside the catalogue (with a log line
// naming `which`, e.g. "for action 2") or for an empty entry.
const Template* catalogueEntry(const std::vector<Asset<Template>>& catalogue, int index,
                               const std::string& which);

// Creates `entry` at `point`, unturned, shows `effect` there (a puff, so that a tap that
// spawned is seen to) and lets the player's undo history know of it.
Entity* spawnEntry(World& world, const Template& entry, Vector3 point,
                   const Asset<Template>& effect = {});

}  // namespace sb
