#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>

namespace sb {
class World;
}  // namespace sb

namespace sb::fuzz {

// What every fuzzer of the game's data needs once: the component types registered and the
// log kept off stderr.
void prepareGame();

// A scratch asset folder of this process holding a copy of the game's own assets, so that
// inputs written into it can place the real templates and materials. A copy, not links:
// the game refuses assets reached through a link that leads out of the folder.
const std::filesystem::path& scratchAssets();
// Writes one fuzz input into the scratch folder under `name`; its path.
std::filesystem::path writeScratchInput(const char* name, const uint8_t* data, size_t size);
// A small stand-in for the Playground in the scratch folder (one floor, three of the map's props
// under the names the real map gives them), saved as the Playground so that saves of it apply:
// loading the real map for every input would spend nearly all the time on the map.
const std::filesystem::path& tinyPlayground();
// A world on the scratch assets with the modules of a headless run, for one input.
std::unique_ptr<World> scratchWorld();

}  // namespace sb::fuzz
