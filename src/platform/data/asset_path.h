#pragma once

#include <string>

namespace sb {

// Asset paths are relative to assets/ and never leave it. False, with the reason, otherwise.
bool isSafeAssetPath(const std::string& path, std::string* why = nullptr);

}  // namespace sb
