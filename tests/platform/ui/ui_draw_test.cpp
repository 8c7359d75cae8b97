/*
 * Checks the way from text and images to the quads that get drawn: UTF-8 bytes become code points,
 * the font lays these out as glyph boxes, and a frame of the UI turns glyphs and images into
 * overlay quads. The decoding and layout tests need no world. The drawing test builds elements
 * through UiFixture and has to step the world before it reads the overlay.
 */
#include <gtest/gtest.h>

#include "platform/render/overlay.h"
#include "platform/ui/font.h"
#include "platform/ui/text.h"
#include "ui_fixture.h"

namespace sb::test {
namespace {

struct Utf8Case {
    const char* what;
    std::string bytes;
    std::u32string expected;
};

class Utf8 : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8, Decodes) {
    EXPECT_EQ(decodeUtf8(GetParam().bytes), GetParam().expected) << GetParam().what;
}

// In the malformed cases each rejected byte becomes a U+FFFD of its own and decoding goes on with
// the next byte: the two bytes of the overlong slash give two, the three of the surrogate give
// three, and the z after a stray continuation byte survives.
INSTANTIATE_TEST_SUITE_P(
    Text, Utf8,
    ::testing::Values(Utf8Case{"ascii", "Start", U"Start"}, Utf8Case{"cyrillic", "Старт", U"Старт"},
                      Utf8Case{"three bytes", "№1", U"№1"},
                      Utf8Case{"four bytes", "\xF0\x9F\x98\x80", U"\U0001F600"},
                      Utf8Case{"cut off at the end", "a\xD0", U"a\uFFFD"},
                      Utf8Case{"stray continuation", "\x80z", U"\uFFFDz"},
                      Utf8Case{"overlong slash", "\xC0\xAF", U"\uFFFD\uFFFD"},
                      Utf8Case{"surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"}));

TEST(Font, HasLatinAndCyrillicAndWrapsAtWordBreaks) {
    const Font* font = Font::standard();
    ASSERT_NE(font, nullptr) << "DejaVu Sans is missing";
    for (char32_t c : std::u32string(U"AzЖжЯяЁё"))
        EXPECT_TRUE(font->hasGlyph(c)) << static_cast<uint32_t>(c);

    // 19 characters, two of them spaces, so 17 glyphs are expected at the end. The widths below
    // derive from the measured line, which keeps the test free of the font's exact metrics.
    std::string text = "Мощность взрывов: 4";
    float oneLine = font->lineWidth(decodeUtf8(text), 40);
    TextLayout wide = font->layout(text, 40, 0, 0, oneLine + 10, 200, TextAnchor::UpperLeft, true);
    EXPECT_EQ(wide.lineCount, 1);
    TextLayout narrow =
        font->layout(text, 40, 0, 0, oneLine * 0.6f, 200, TextAnchor::UpperLeft, true);
    EXPECT_EQ(narrow.lineCount, 2);
    EXPECT_LE(narrow.width, oneLine * 0.6f);
    // With wrapping off the text stays on one line even though it is wider than the rectangle.
    TextLayout unwrapped =
        font->layout(text, 40, 0, 0, oneLine * 0.6f, 200, TextAnchor::UpperLeft, false);
    EXPECT_EQ(unwrapped.lineCount, 1);
    // Every letter and digit draws; spaces do not.
    EXPECT_EQ(wide.glyphs.size(), decodeUtf8(text).size() - 2);
}

TEST(Font, AlignmentPlacesTheBlockInsideTheRectangle) {
    const Font* font = Font::standard();
    ASSERT_NE(font, nullptr);
    // Lays out "Exit" in the rectangle x 100..500, y 100..300 and returns the box around its
    // glyphs as min x, max x, min y, max y. The start values lie far outside, so the first glyph
    // replaces them.
    auto bounds = [&](TextAnchor a) {
        TextLayout l = font->layout("Exit", 30, 100, 100, 400, 200, a, true);
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
        for (const auto& g : l.glyphs) {
            minX = std::min(minX, g.x0);
            maxX = std::max(maxX, g.x1);
            minY = std::min(minY, g.y0);
            maxY = std::max(maxY, g.y1);
        }
        return std::array<float, 4>{minX, maxX, minY, maxY};
    };
    auto ul = bounds(TextAnchor::UpperLeft);
    auto mc = bounds(TextAnchor::MiddleCenter);
    auto lr = bounds(TextAnchor::LowerRight);
    // Y grows upwards, so the upper anchor puts the top of the text near 300 and the lower one its
    // bottom near 100. The slack allows for the space between a glyph and the edge of its line.
    EXPECT_NEAR(ul[0], 100, 5);
    EXPECT_GT(ul[3], 270);
    EXPECT_LE(ul[3], 300);
    EXPECT_NEAR((mc[0] + mc[1]) * 0.5f, 300, 5);
    EXPECT_NEAR((mc[2] + mc[3]) * 0.5f, 200, 10);
    EXPECT_NEAR(lr[1], 500, 5);
    EXPECT_GE(lr[2], 100);
    EXPECT_LT(lr[2], 130);
}

TEST(UiDraw, OverlayGetsTintedImagesAndGlyphQuadsInDrawOrder) {
    TestWorld tw;
    UiFixture ui(tw);
    Button* disabled = ui.button("Disabled", {{0, 0}, {0, 0}, {0, 0}, {300, 150}, {0, 0}});
    disabled->interactable = false;
    disabled->getComponent<Image>()->color = {0.2f, 0.4f, 0.6f, 1};
    Entity* label = ui.element("Label", {{0, 1}, {0, 1}, {0, 1}, {600, 100}, {0, 0}});
    Text* text = label->addComponent<Text>();
    text->text = "Звук: On";
    text->fontSize = 50;
    // If this image were drawn, it would add a quad and break the exact count below.
    Entity* hidden = ui.element("Hidden", {});
    hidden->addComponent<Image>();
    hidden->setActive(false);
    tw.step();

    const Overlay& overlay = *tw->module<Overlay>();
    // Guards the indexing of quads 0 and 1 further down.
    ASSERT_GE(overlay.quads().size(), 2u);
    const OverlayQuad& first = overlay.quads()[0];
    // 300 x 150 reference units at the 1280 x 720 scale of 2/3.
    EXPECT_FLOAT_EQ(first.w, 200);
    EXPECT_FLOAT_EQ(first.h, 100);
    EXPECT_EQ(first.texture, -1);
    // The drawn colour is the image's colour times the button's tint, channel by channel; the
    // image's alpha is 1, so the tint's alpha comes through as it is.
    EXPECT_NEAR(first.color.r, 0.2f * disabled->disabledColor.r, 1e-6f);
    EXPECT_NEAR(first.color.a, disabled->disabledColor.a, 1e-6f);
    // Then the label's glyphs, from the font atlas, in the top left corner; nothing hidden.
    EXPECT_EQ(overlay.quads().size(), 1u + 7u);
    for (size_t i = 1; i < overlay.quads().size(); ++i) {
        const OverlayQuad& g = overlay.quads()[i];
        EXPECT_GE(g.texture, 0);
        // The label is 100 units high, about 67 pixels at this scale, so its box reaches from
        // about y 653 up to 720.
        EXPECT_GT(g.y, 600);
        EXPECT_EQ(g.color, text->color);
    }
    // A quad's texture is an index into textures(), and the pixels take four bytes each.
    const OverlayTexture& atlas = overlay.textures().at(overlay.quads()[1].texture);
    EXPECT_EQ(atlas.rgba.size(), static_cast<size_t>(atlas.width) * atlas.height * 4);

    // The atlas is registered once, not every frame.
    tw.step(3);
    EXPECT_EQ(overlay.textures().size(), 1u);
}

}  // namespace
}  // namespace sb::test
