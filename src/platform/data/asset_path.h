#pragma once

#include <filesystem>
#include <string>

namespace sb {

// Asset paths are relative to assets/ and never leave it. False, with the reason, otherwise.
bool isSafeAssetPath(const std::string& path, std::string* why = nullptr);

// Whether the file a safe path names, with every link followed, still lies inside `root`: a
// link under assets/ may not lead out of it. False, with the reason, otherwise.
bool isInsideAssetRoot(const std::filesystem::path& root, const std::string& path,
                       std::string* why = nullptr);

}  // namespace sb
