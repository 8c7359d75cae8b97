#pragma once

#include <filesystem>

namespace sb {

// Both folders are set in one place, the top-level CMakeLists.txt (the browser build's in
// tools/web/emscripten.cmake), and compiled into this one file.

// The assets/ folder of the source tree this build came from: where the game looks when no
// --assets option is given. Kept in one source file so moving the checkout rebuilds only it.
std::filesystem::path defaultAssetRoot();
// Where the build writes the assets it makes (the synthesised sounds): "sounds/..." paths
// that the asset root lacks are looked up here.
std::filesystem::path generatedAssetRoot();

}  // namespace sb
