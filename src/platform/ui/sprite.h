#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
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

// A PNG outside assets/ (a save's picture); nullptr with the reason when it cannot be read.
std::shared_ptr<Sprite> readPictureFile(const std::filesystem::path& file, std::string& error);
// The PNG bytes of an RGBA picture, rows from the top.
std::string encodePng(int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace sb
