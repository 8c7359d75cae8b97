/*
 * Paints the built-in textures by name, each twice, and compares the results: the same bytes, four
 * per pixel, and a wrap-around edge no harsher than the interior. It also pins which names the
 * painter refuses and how a material's world-space scale is parsed.
 */
#include <cstdlib>

#include <gtest/gtest.h>

#include "platform/render/material.h"
#include "platform/render/procedural_texture.h"

namespace sb {
namespace {

// Mean colour step between neighbouring pixels across the seam (last column to the first)
// and inside the image: a texture that tiles has no stronger step at its seam.
double step(const TextureImage& t, int x0, int x1) {
    // Alpha is skipped and the sum is divided by rows only, so a difference of 10 in each colour
    // channel on every row gives 30.
    double sum = 0;
    for (int y = 0; y < t.height; ++y)
        for (int c = 0; c < 3; ++c)
            sum += std::abs(int(t.rgba[(y * t.width + x0) * 4 + c]) -
                            int(t.rgba[(y * t.width + x1) * 4 + c]));
    return sum / t.height;
}

TEST(ProceduralTexture, EveryKindIsPaintedTheSameEachTimeAndTiles) {
    for (const char* kind : {"grass", "dirt", "planks", "bricks", "paving", "water", "stripes",
                             "bark", "leaves", "rock"}) {
        SCOPED_TRACE(kind);
        TextureImage a, b;
        ASSERT_TRUE(makeProceduralTexture(std::string("procedural/") + kind, a));
        ASSERT_TRUE(makeProceduralTexture(std::string("procedural/") + kind, b));
        ASSERT_EQ(a.rgba.size(), size_t(a.width) * a.height * 4);
        EXPECT_EQ(a.rgba, b.rgba);
        int w = a.width;
        double seam = step(a, w - 1, 0);
        double inside = (step(a, w / 2 - 1, w / 2) + step(a, w / 4 - 1, w / 4)) / 2;
        // The constant keeps smooth textures from failing on slight noise: an inside step of 0
        // allows a seam of 12, one of 10 allows 37.
        EXPECT_LE(seam, inside * 2.5 + 12.0);
    }
    TextureImage c;
    // A digit may follow this kind; an unknown kind or a path without the prefix returns false.
    EXPECT_TRUE(makeProceduralTexture("procedural/cracks2", c));
    EXPECT_FALSE(makeProceduralTexture("procedural/marble", c));
    EXPECT_FALSE(makeProceduralTexture("materials/grass.png", c));
}

TEST(ProceduralTexture, MaterialsLayTexturesInWorldSpaceOnRequest) {
    Material m;
    std::string error;
    ASSERT_TRUE(parseMaterial(R"({"texture": "procedural/grass", "textureScale": 4})", m, error))
        << error;
    EXPECT_EQ(m.textureScale, 4.0f);
    EXPECT_FALSE(parseMaterial(R"({"textureScale": -1})", m, error));
    EXPECT_NE(error.find("textureScale"), std::string::npos);
}

}  // namespace
}  // namespace sb
