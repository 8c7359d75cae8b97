#pragma once

#include <filesystem>

namespace sb {

// The assets/ folder of the source tree this build came from: where the game looks when no
// --assets option is given. Kept in one source file so moving the checkout rebuilds only it.
std::filesystem::path defaultAssetRoot();

}  // namespace sb
