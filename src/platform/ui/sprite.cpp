/*
 * Converts between encoded picture files and RGBA bytes through stb. The asset loader and the
 * direct file reader share one decoding tail and differ in how they resolve the path and word the
 * error.
 */
#include "platform/ui/sprite.h"

#include <memory>

#include "platform/data/asset.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
// Pictures are PNG; the map previews, photographs of the maps, are JPEG.
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace sb {

namespace {

// Takes ownership of `pixels`: they are copied into the sprite and then freed, so the caller must
// not touch them again.
std::shared_ptr<Sprite> decoded(stbi_uc* pixels, int w, int h, std::string path) {
    auto sprite = std::make_shared<Sprite>();
    sprite->path = std::move(path);
    sprite->width = w;
    sprite->height = h;
    // Widening first keeps the byte count from being computed in int.
    sprite->rgba.assign(pixels, pixels + static_cast<size_t>(w) * h * 4);
    stbi_image_free(pixels);
    return sprite;
}

}  // namespace

std::shared_ptr<Sprite> readPictureFile(const std::filesystem::path& file, std::string& error) {
    int w = 0, h = 0, channels = 0;
    // The final 4 forces RGBA output whatever the file holds; `channels` receives the file's own
    // count.
    stbi_uc* pixels = stbi_load(file.c_str(), &w, &h, &channels, 4);
    if (!pixels) {
        error = file.string() + ": " + stbi_failure_reason();
        return nullptr;
    }
    return decoded(pixels, w, h, file.string());
}

std::string encodePng(int width, int height, const std::vector<uint8_t>& rgba) {
    std::string out;
    // The encoder calls back before it returns, so pointing it at a local string is fine.
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                                       static_cast<size_t>(size));
        },
        &out, width, height, 4, rgba.data(), width * 4);
    return out;
}

void registerSpriteLoader() {
    AssetCache::registerLoader<Sprite>([](AssetCache& cache, const std::string& path,
                                          std::string& error) -> std::shared_ptr<const void> {
        int w = 0, h = 0, channels = 0;
        stbi_uc* pixels = stbi_load(cache.fullPath(path).c_str(), &w, &h, &channels, 4);
        if (!pixels) {
            error = "sprite " + path + ": " + stbi_failure_reason();
            return nullptr;
        }
        // Stores the asset path as given, not the full path.
        return decoded(pixels, w, h, path);
    });
}

}  // namespace sb
