#pragma once

#include <filesystem>

namespace sb::fuzz {

// A scratch asset folder of this process linking to each of the game's own asset folders,
// so that inputs written into it can place the real templates and materials.
const std::filesystem::path& scratchAssets();

}  // namespace sb::fuzz
