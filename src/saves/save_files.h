#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace sb {

class World;

// The folder of the player's saves: $XDG_DATA_HOME/sandbox/saves, or
// ~/.local/share/sandbox/saves where XDG_DATA_HOME is unset or not an absolute path.
// Empty when neither is known.
std::filesystem::path savesFolder();

// A bare file name ("castle.json") is a save in the saves folder; any other path is taken
// as it is.
std::filesystem::path savePath(const std::string& name);

// Writes the current map's creation to the file, replacing it safely; false with a message
// when it could not (the previous save stays as it was).
bool saveCreation(World& world, const std::filesystem::path& file, std::string& error);

// Puts a saved creation into the current map. A file that cannot be read as JSON (cut short,
// overwritten) falls back to the copy kept by the save before it, with `note` telling so
// false with the file's own message otherwise. What of the creation was refused (a rope to a
// body the save lacks) goes to `refused`, or without one into `note` as well.
bool loadCreation(World& world, const std::filesystem::path& file, std::string& error,
                  std::string& note, std::vector<std::string>* refused = nullptr);

}  // namespace sb
