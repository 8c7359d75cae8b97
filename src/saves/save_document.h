#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace sb {

class World;

// A saved creation is a JSON document of its own:
//   { "format": "sandbox-save", "version": 1, "game": "0.1", "map": "Playground",
//     "time": 12.5, "bodies": 14, "name": "Castle", "saved": "2026-12-25T16:57:01Z",
//     "entities": [ { "template": "templates/props/crate.json",
//                     "transform": { "position": [x, y, z], "rotation": [x, y, z, w],
//                                    "scale": [x, y, z] },
//                     "bodies": [ { "position": [..], "rotation": [..], "velocity": [..],
//                                   "angularVelocity": [..], "sleeping": false } ],
//                     "ragdoll": "fallen", "looks": ["materials/dude_red.json"] } ],
//     "mapChanges": { "deleted": ["Props/Crate#0"],
//                     "moved": [ { "key": "Props/Barrel#1", "scale": [..], ...a body } ],
//                     "asleep": ["Props/Barrel#2"] },
//     "joints": [ { "body": {"entity": 0, "body": 0}, "connectedBody": {"map": "Props/Crate#0"},
//                   "kind": "rope", ... } ] }
// Keys past "mapChanges" belong to the modules that registered them (save_parts.h); they
// name bodies by the ids of SavedBodies.
// Entities name their template by path and hold only placement, motion, whether a ragdoll
// was knocked over and the materials of its figures: no code and no component data travel
// in a save. Rotations are quaternions, so a round trip keeps them to
// float precision.
constexpr int kSaveFormatVersion = 1;
constexpr const char* kGameVersion = "0.1";

// The player's creation in the current map.
nlohmann::json writeSave(World& world);

// Puts a saved creation into the current map, all or nothing: any fault leaves the map as
// it was and returns false with "<display>: <JSON path>: <what is wrong>". A save of another
// map or of a newer format is refused.
bool applySave(World& world, const nlohmann::json& doc, const std::string& display,
               std::string& error);
// The same, with what the creation could not take (a rope to a body the save lacks) listed
// in `refused` as "<display>: <JSON path>: <what is wrong>"; the rest of it is in.
bool applySave(World& world, const nlohmann::json& doc, const std::string& display,
               std::string& error, std::vector<std::string>& refused);
// The same checks as applySave, leaving the map as it is.
bool checkSave(World& world, const nlohmann::json& doc, const std::string& display,
               std::string& error);

}  // namespace sb
