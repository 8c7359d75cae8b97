#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace sb {

// Code points of a UTF-8 string; a malformed byte sequence becomes U+FFFD.
std::u32string decodeUtf8(std::string_view text);

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// One glyph placed on screen: a rectangle in pixels (origin lower left) and its part of
// the atlas (u, v from the atlas's top left).
struct PlacedGlyph {
    float x0, y0, x1, y1;
    float u0, v0, u1, v1;
};

struct TextLayout {
    std::vector<PlacedGlyph> glyphs;
    int lineCount = 0;
    float width = 0;  // widest line, pixels
};

// DejaVu Sans baked once into an alpha atlas: Latin, Latin-1 and Cyrillic. Sizes other than
// the baked one are scaled from it.
class Font {
public:
    // Loads and bakes the font file; nullptr (with `error`) when it cannot.
    static std::unique_ptr<Font> load(const std::string& ttfPath, std::string& error);
    // The game's font, loaded on first use; nullptr when the font file is missing.
    static const Font* standard();

    // Lays `text` out inside a rectangle (pixels): wrapped at word breaks when `wrap`,
    // aligned by `anchor`. Code points the font lacks draw as '?'.
    TextLayout layout(std::string_view text, float pixelSize, float x, float y, float width,
                      float height, TextAnchor anchor, bool wrap) const;
    // Width in pixels of one line of text at that size.
    float lineWidth(std::u32string_view line, float pixelSize) const;
    // Distance between the baselines of two lines at that size, pixels.
    float lineHeight(float pixelSize) const;

    int atlasWidth() const { return atlasWidth_; }
    int atlasHeight() const { return atlasHeight_; }
    // The atlas as RGBA: white with the glyph coverage in alpha, rows from the top.
    std::vector<uint8_t> atlasRgba() const;
    bool hasGlyph(char32_t c) const;

private:
    struct Glyph {
        char32_t code;
        float x0, y0, x1, y1;  // offsets from the pen at the baseline, y down, baked pixels
        float u0, v0, u1, v1;
        float advance;
    };
    const Glyph* glyph(char32_t c) const;

    std::vector<Glyph> glyphs_;  // sorted by code point
    std::vector<uint8_t> alpha_;
    int atlasWidth_ = 0, atlasHeight_ = 0;
    float bakedSize_ = 0;
    float ascent_ = 0, descent_ = 0, lineGap_ = 0;  // baked pixels, descent negative
};

}  // namespace sb
