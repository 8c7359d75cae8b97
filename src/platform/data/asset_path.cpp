#include "platform/data/asset_path.h"

#include <sstream>

namespace sb {

bool isSafeAssetPath(const std::string& path, std::string* why) {
    auto fail = [&](const char* reason) {
        if (why) *why = reason;
        return false;
    };
    if (path.empty()) return fail("the asset path is empty");
    if (path.front() == '/' || path.front() == '\\' || (path.size() > 1 && path[1] == ':'))
        return fail("the asset path is absolute; it must be relative to assets/");
    if (path.find('\\') != std::string::npos)
        return fail("the asset path uses backslashes; use '/'");
    if (path.find('\0') != std::string::npos) return fail("the asset path holds a NUL byte");
    std::stringstream parts(path);
    std::string part;
    while (std::getline(parts, part, '/'))
        if (part == "..") return fail("the asset path climbs out of assets/ with '..'");
    return true;
}

std::filesystem::path defaultAssetRoot() {
    return SANDBOX_ASSET_DIR;
}

}  // namespace sb
