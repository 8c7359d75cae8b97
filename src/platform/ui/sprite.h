#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sb {

// A picture under assets/ (PNG), decoded to RGBA with rows from the top.
struct Sprite {
    static constexpr const char* kAssetKind = "sprite";
    std::string path;
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

void registerSpriteLoader();

}  // namespace sb
