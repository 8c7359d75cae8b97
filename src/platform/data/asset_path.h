#pragma once

#include <filesystem>
#include <string>

namespace sb {

// Asset paths are relative to assets/ and never leave it. False, with the reason, otherwise.
bool isSafeAssetPath(const std::string& path, std::string* why = nullptr);

// The assets/ folder of the source tree this build came from: where the game looks when no
// --assets option is given. Kept in one source file so moving the checkout rebuilds only it.
std::filesystem::path defaultAssetRoot();

}  // namespace sb
