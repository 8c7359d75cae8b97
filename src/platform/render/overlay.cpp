/*
 * Keeps the overlay's textures in a list whose indices are the ids it hands out; replacing a
 * texture's pixels keeps its old width and height.
 */
#include "platform/render/overlay.h"

namespace sb {

int Overlay::addTexture(int width, int height, std::vector<uint8_t> rgba) {
    textures_.push_back({width, height, std::move(rgba), 1});
    return static_cast<int>(textures_.size()) - 1;
}

void Overlay::updateTexture(int id, std::vector<uint8_t> rgba) {
    if (id < 0 || id >= static_cast<int>(textures_.size())) return;
    textures_[id].rgba = std::move(rgba);
    ++textures_[id].version;
}

}  // namespace sb
