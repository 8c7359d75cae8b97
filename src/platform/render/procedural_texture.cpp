/*
 * Paints square textures from a path's kind: the name is looked up in a table of painters, and the
 * chosen one is called once per pixel with its position from 0 to 1 and its pixel coordinates.
 * Painters blend a few colours using hashed values and layered noise, with no state between calls,
 * so a pixel depends only on its position. Crack textures take another route, drawing dark random
 * walks over a white image.
 */
#include "platform/render/procedural_texture.h"

#include <algorithm>
#include <cmath>

namespace sb {

namespace {

constexpr int kSize = 256;

struct Rgb {
    float r, g, b;
};

Rgb mix(Rgb a, Rgb b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Rgb scale(Rgb a, float k) {
    return {a.r * k, a.g * k, a.b * k};
}

// Unsigned arithmetic wraps by definition, so the same cell and seed give the same value on every
// platform.
uint32_t hash(int x, int y, uint32_t seed) {
    uint32_t h = seed * 374761393u + static_cast<uint32_t>(x) * 668265263u +
                 static_cast<uint32_t>(y) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}
// Keeps 24 bits, which a float holds exactly; both 0 and 1 can come out.
float hash01(int x, int y, uint32_t seed) {
    return static_cast<float>(hash(x, y, seed) & 0xffffff) / static_cast<float>(0xffffff);
}

// Value noise on a lattice of `cells` per side that wraps, so the texture tiles.
float valueNoise(float u, float v, int cells, uint32_t seed) {
    float x = u * cells, y = v * cells;
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = x - x0, fy = y - y0;
    auto at = [&](int i, int j) {
        return hash01(((i % cells) + cells) % cells, ((j % cells) + cells) % cells, seed);
    };
    // Smoothstep has zero slope at both ends, so neighbouring cells meet without a visible crease
    // along the lattice lines.
    float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    float a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    float b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return a + (b - a) * sy;
}

// Each octave doubles the lattice and halves the weight. Dividing by the sum of the weights keeps
// the result within 0 to 1, for instance by 0.75 for two octaves. It needs at least one octave, or
// it would divide by zero.
float fbm(float u, float v, int cells, int octaves, uint32_t seed) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += valueNoise(u, v, cells << o, seed + o) * amp;
        norm += amp;
        amp *= 0.5f;
    }
    return sum / norm;
}

Rgb grass(float u, float v, int x, int y) {
    float patches = fbm(u, v, 4, 4, 11);
    // Stretches the noise past both ends of the blend to get more contrast: 0.1 becomes -0.06 and
    // 0.9 becomes 1.06, which mix clamps to the pure colours.
    Rgb c = mix(Rgb{0.30f, 0.50f, 0.20f}, Rgb{0.48f, 0.66f, 0.28f}, patches * 1.4f - 0.2f);
    // One hash per pixel decides both cases, so about 7 in 100 pixels turn light, 5 in 100 turn
    // dark, and none is both.
    float blade = hash01(x, y, 7);
    if (blade > 0.93f) c = mix(c, Rgb{0.62f, 0.78f, 0.36f}, 0.6f);
    if (blade < 0.05f) c = scale(c, 0.75f);
    return c;
}

Rgb dirt(float u, float v, int x, int y) {
    float n = fbm(u, v, 8, 4, 21);
    Rgb c = mix(Rgb{0.50f, 0.40f, 0.28f}, Rgb{0.70f, 0.60f, 0.44f}, n);
    if (hash01(x, y, 3) > 0.96f) c = scale(c, 0.8f);
    return c;
}

Rgb planks(float u, float v, int, int) {
    const int rows = 4;
    int row = static_cast<int>(v * rows);
    float inRow = v * rows - row;
    // Each row is shifted by its own amount, so the end joints, drawn where `along` passes 0.5, do
    // not line up from row to row.
    float shift = hash01(row, 0, 31);
    float along = std::fmod(u + shift, 1.0f);
    float grain = fbm(along * 0.25f, inRow * 0.25f + row * 0.25f, 4, 3, 41);
    float stripes = 0.5f + 0.5f * std::sin((inRow * 9.0f + grain * 6.0f) * 3.14159f);
    Rgb c = mix(Rgb{0.55f, 0.37f, 0.21f}, Rgb{0.72f, 0.52f, 0.31f}, stripes * 0.6f + grain * 0.4f);
    c = scale(c, 0.85f + 0.3f * hash01(row, 1, 33));
    if (inRow < 0.04f || inRow > 0.96f || std::fabs(along - 0.5f) < 0.006f) c = scale(c, 0.45f);
    return c;
}

Rgb bricks(float u, float v, int, int) {
    const int rows = 8, cols = 4;
    int row = static_cast<int>(v * rows);
    // Odd rows move by half a brick. With an even number of rows the pattern still fits when the
    // texture repeats vertically.
    float fu = u * cols + (row % 2) * 0.5f;
    int col = static_cast<int>(std::floor(fu));
    float inU = fu - col, inV = v * rows - row;
    // The two fractions give equally thick joints: 0.05 of a 64 pixel wide brick and 0.1 of a 32
    // pixel high one are both 3.2 pixels.
    bool mortar = inU < 0.05f || inV < 0.1f;
    float n = fbm(u, v, 16, 3, 51);
    if (mortar) return mix(Rgb{0.62f, 0.60f, 0.56f}, Rgb{0.72f, 0.70f, 0.66f}, n);
    // The column wraps so that a brick cut by the right edge keeps its colour on the left: in row
    // 1, u = 0.95 gives column 4, which becomes 0, the same as at u = 0.05.
    Rgb c = mix(Rgb{0.55f, 0.25f, 0.18f}, Rgb{0.70f, 0.36f, 0.25f}, hash01(col % cols, row, 53));
    return scale(c, 0.85f + 0.3f * n);
}

Rgb paving(float u, float v, int, int) {
    const int n = 4;
    float fu = u * n, fv = v * n;
    int cu = static_cast<int>(fu), cv = static_cast<int>(fv);
    float iu = fu - cu, iv = fv - cv;
    float noise = fbm(u, v, 16, 3, 61);
    // Only two edges of a slab are darkened; the next slab's edge closes the other sides.
    if (iu < 0.04f || iv < 0.04f) return Rgb{0.42f, 0.41f, 0.40f};
    Rgb c = mix(Rgb{0.66f, 0.64f, 0.60f}, Rgb{0.80f, 0.78f, 0.74f}, hash01(cu, cv, 63));
    return scale(c, 0.88f + 0.24f * noise);
}

Rgb water(float u, float v, int, int) {
    const float tau = 6.2831853f;
    // The factors of u and v are whole numbers, so each wave completes full cycles across the
    // texture and meets itself at the edges.
    float w = std::sin((u * 3 + v * 2) * tau) + std::sin((u * 5 - v * 4) * tau + 1.3f) * 0.6f +
              std::sin((u * 7 + v * 9) * tau + 0.4f) * 0.3f;
    w += (fbm(u, v, 8, 3, 71) - 0.5f) * 1.5f;
    float t = 0.5f + w * 0.22f;
    Rgb c = mix(Rgb{0.55f, 0.75f, 0.55f}, Rgb{0.95f, 1.0f, 0.90f}, t);
    return c;
}

Rgb stripes(float u, float v, int, int) {
    float s = std::fmod(u * 4 + v * 4, 1.0f);
    return s < 0.5f ? Rgb{0.95f, 0.78f, 0.15f} : Rgb{0.12f, 0.12f, 0.12f};
}

Rgb bark(float u, float v, int, int) {
    float n = fbm(u * 0.5f, v * 2.0f, 8, 4, 81);
    // Twelve ridges run across the width, and the noise shifts their phase by up to three turns,
    // so they wander instead of standing straight.
    float ridges = 0.5f + 0.5f * std::sin((u * 12 + n * 3) * 6.2831853f);
    return mix(Rgb{0.28f, 0.19f, 0.12f}, Rgb{0.46f, 0.34f, 0.22f}, ridges * 0.5f + n * 0.5f);
}

Rgb leaves(float u, float v, int x, int y) {
    float n = fbm(u, v, 8, 4, 91);
    Rgb c = mix(Rgb{0.16f, 0.36f, 0.14f}, Rgb{0.36f, 0.58f, 0.22f}, n * 1.3f - 0.15f);
    // Halving the coordinates gives four neighbouring pixels one hash, making flecks of 2 by 2
    // pixels.
    if (hash01(x / 2, y / 2, 93) > 0.92f) c = scale(c, 1.25f);
    return c;
}

Rgb rock(float u, float v, int, int) {
    float n = fbm(u, v, 4, 5, 101);
    // The noise is close to its middle value only along thin winding lines, which become the dark
    // veins.
    float veins = std::fabs(fbm(u, v, 8, 3, 103) - 0.5f) < 0.02f ? 0.7f : 1.0f;
    return scale(mix(Rgb{0.45f, 0.44f, 0.42f}, Rgb{0.70f, 0.68f, 0.64f}, n), veins);
}

// Cracks over white, to darken whatever colour the material gives: a few random walks,
// more of them for the heavier damage.
void paintCracks(TextureImage& img, int walks, uint32_t seed) {
    for (int w = 0; w < walks; ++w) {
        // The second hash coordinate, 1 to 5, keeps the draws for position, angle, length and
        // turning apart.
        float x = hash01(w, 1, seed) * kSize, y = hash01(w, 2, seed) * kSize;
        float angle = hash01(w, 3, seed) * 6.2831853f;
        int steps = 60 + static_cast<int>(hash01(w, 4, seed) * 120);
        for (int s = 0; s < steps; ++s) {
            // Spacing walks 1000 apart keeps their turns distinct, as a walk has at most 180
            // steps.
            angle += (hash01(w * 1000 + s, 5, seed) - 0.5f) * 0.9f;
            x += std::cos(angle) * 1.5f;
            y += std::sin(angle) * 1.5f;
            // The 2 by 2 brush closes the gaps that steps of 1.5 pixels would leave. Adding the
            // size after the remainder brings negative coordinates back into range, so a crack
            // leaving one edge enters at the opposite one.
            for (int dx = 0; dx < 2; ++dx)
                for (int dy = 0; dy < 2; ++dy) {
                    int px = ((static_cast<int>(x) + dx) % kSize + kSize) % kSize;
                    int py = ((static_cast<int>(y) + dy) % kSize + kSize) % kSize;
                    uint8_t* p = &img.rgba[(py * kSize + px) * 4];
                    p[0] = p[1] = p[2] = 40;
                }
        }
    }
}

}  // namespace

bool isProceduralTexture(const std::string& path) {
    return path.rfind(kProceduralTexturePrefix, 0) == 0;
}

bool makeProceduralTexture(const std::string& path, TextureImage& out) {
    if (!isProceduralTexture(path)) return false;
    std::string kind = path.substr(std::string(kProceduralTexturePrefix).size());
    struct Entry {
        const char* name;
        Rgb (*paint)(float, float, int, int);
    };
    static const Entry painters[] = {
        {"grass", grass},   {"dirt", dirt},   {"planks", planks},   {"bricks", bricks},
        {"paving", paving}, {"water", water}, {"stripes", stripes}, {"bark", bark},
        {"leaves", leaves}, {"rock", rock},
    };
    // Zero means the kind is not a crack texture. Together with a missing painter it marks an
    // unknown kind, and `out` is then left untouched.
    int cracks = kind == "cracks1" ? 5 : kind == "cracks2" ? 16 : 0;
    const Entry* entry = nullptr;
    for (const auto& e : painters)
        if (kind == e.name) entry = &e;
    if (!entry && cracks == 0) return false;
    out.width = out.height = kSize;
    // Fills with opaque white: the painters write only the three colour bytes, and cracks need the
    // white ground.
    out.rgba.assign(static_cast<size_t>(kSize) * kSize * 4, 255);
    if (entry) {
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                // Samples at pixel centres, so u and v stay strictly between 0 and 1 and the
                // painters' row and column indices stay within their counts.
                Rgb c = entry->paint((x + 0.5f) / kSize, (y + 0.5f) / kSize, x, y);
                uint8_t* p = &out.rgba[(static_cast<size_t>(y) * kSize + x) * 4];
                p[0] = static_cast<uint8_t>(std::clamp(c.r, 0.0f, 1.0f) * 255.0f);
                p[1] = static_cast<uint8_t>(std::clamp(c.g, 0.0f, 1.0f) * 255.0f);
                p[2] = static_cast<uint8_t>(std::clamp(c.b, 0.0f, 1.0f) * 255.0f);
            }
    } else {
        paintCracks(out, cracks, kind == "cracks1" ? 111u : 113u);
    }
    return true;
}

}  // namespace sb
