#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "platform/scene/world_module.h"

namespace sb {

// One screen-space rectangle of the 2D overlay (UI, debug text), in pixels with the
// origin at the lower left. `texture` is an id from Overlay::addTexture, or -1 for a flat
// colour; the texture's colour is multiplied by `color`.
struct OverlayQuad {
    float x = 0, y = 0, w = 0, h = 0;
    Color color;
    int texture = -1;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

struct OverlayTexture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes, rows from the top
    uint32_t version = 0;       // grows on every change so the renderer re-uploads
};

// The 2D draw list that the UI fills each frame and the renderer draws over the scene,
// in order (later quads on top). Headless runs fill it too; nothing draws it there.
class Overlay : public WorldModule {
public:
    void clear() { quads_.clear(); }
    void add(const OverlayQuad& q) { quads_.push_back(q); }
    const std::vector<OverlayQuad>& quads() const { return quads_; }

    int addTexture(int width, int height, std::vector<uint8_t> rgba);
    void updateTexture(int id, std::vector<uint8_t> rgba);
    const std::vector<OverlayTexture>& textures() const { return textures_; }

private:
    std::vector<OverlayQuad> quads_;
    std::vector<OverlayTexture> textures_;
};

}  // namespace sb
