#include "platform/ui/sprite.h"

#include <memory>

#include "platform/data/asset.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
// Pictures are PNG; the map previews, photographs of the maps, are JPEG.
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#include <stb/stb_image.h>

namespace sb {

void registerSpriteLoader() {
    AssetCache::registerLoader<Sprite>([](AssetCache& cache, const std::string& path,
                                          std::string& error) -> std::shared_ptr<const void> {
        int w = 0, h = 0, channels = 0;
        stbi_uc* pixels = stbi_load(cache.fullPath(path).c_str(), &w, &h, &channels, 4);
        if (!pixels) {
            error = "sprite " + path + ": " + stbi_failure_reason();
            return nullptr;
        }
        auto sprite = std::make_shared<Sprite>();
        sprite->path = path;
        sprite->width = w;
        sprite->height = h;
        sprite->rgba.assign(pixels, pixels + static_cast<size_t>(w) * h * 4);
        stbi_image_free(pixels);
        return sprite;
    });
}

}  // namespace sb
