/*
 * Checks asset paths in two stages: first the text alone, then the real location on disk after
 * links are followed. The second stage relies on the first having refused absolute and climbing
 * paths.
 */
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
    // Compares whole parts, so "a..b" passes, while "a/../b" is refused even though it would stay
    // inside.
    while (std::getline(parts, part, '/'))
        if (part == "..") return fail("the asset path climbs out of assets/ with '..'");
    return true;
}

bool isInsideAssetRoot(const std::filesystem::path& root, const std::string& path,
                       std::string* why) {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::weakly_canonical(root, ec);
    std::filesystem::path real;
    if (!ec) real = std::filesystem::weakly_canonical(root / path, ec);
    if (ec) {
        // A loop of links, or a link too long to follow.
        if (why) *why = "the asset path cannot be resolved (" + ec.message() + ")";
        return false;
    }
    // Both sides are resolved, so a root that is itself a link still matches. With base /g/assets,
    // a file at /g/other/x gives "../other/x", whose first part shows that it lies outside.
    auto rel = real.lexically_relative(base);
    if (rel.empty() || *rel.begin() == "..") {
        if (why) *why = "the asset path leads out of assets/ through a link";
        return false;
    }
    return true;
}

}  // namespace sb
