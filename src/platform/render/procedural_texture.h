#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sb {

// Textures the game paints in code instead of loading images: materials name them as
// "procedural/<kind>" (grass, dirt, planks, bricks, paving, water, cracks1, cracks2,
// stripes, bark, leaves, rock). Every one tiles seamlessly and is the same on every run.
struct TextureImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // rows from the top, 4 bytes a pixel
};

constexpr const char* kProceduralTexturePrefix = "procedural/";

bool isProceduralTexture(const std::string& path);
// False when the kind is unknown.
bool makeProceduralTexture(const std::string& path, TextureImage& out);

}  // namespace sb
