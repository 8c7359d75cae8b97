/*
 * Turns a TrueType file into one alpha atlas with a sorted glyph table, and lays out UTF-8 text as
 * textured quads from it. load() rasterises a fixed set of characters at a single size; measuring
 * and layout then scale those metrics by pixelSize / bakedSize_, so no text size needs a new
 * atlas. lineWidth and layout go through the same glyph() lookup and advances, which keeps
 * measured widths equal to what is placed.
 */
#include "platform/ui/font.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#define STBTT_STATIC
#define STBRP_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>
#include <stb/stb_truetype.h>

namespace sb {

namespace {

constexpr const char* kStandardFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// The pixel height at which glyphs are rasterised; larger text is stretched from it.
constexpr float kBakedSize = 48.0f;
constexpr int kAtlasSize = 1024;

// A run of `count` code points from `first`: {0x20, 0x5F} covers 0x20 to 0x7E.
struct Range {
    int first, count;
};
// ASCII, Latin-1, Cyrillic, and the typographic dashes, quotes and the numero sign.
constexpr Range kRanges[] = {
    {0x20, 0x5F}, {0xA0, 0x60}, {0x400, 0x60}, {0x2010, 0x18}, {0x2116, 1}};

bool isSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == 0xA0;
}

}  // namespace

// Never fails: a malformed byte becomes U+FFFD and decoding goes on. For E2 80 93 the lead byte
// gives 2, the next makes 0x80 and the last 0x2013.
std::u32string decodeUtf8(std::string_view text) {
    std::u32string out;
    size_t i = 0;
    while (i < text.size()) {
        auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        }
        size_t extra;
        char32_t c;
        if ((b & 0xE0) == 0xC0) {
            extra = 1;
            c = b & 0x1F;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2;
            c = b & 0x0F;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3;
            c = b & 0x07;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // i + extra is the index of the sequence's last byte, so a sequence cut off by the end of
        // the text is rejected before any read past it.
        bool ok = i + extra < text.size();
        for (size_t k = 1; ok && k <= extra; ++k) {
            auto n = static_cast<unsigned char>(text[i + k]);
            ok = (n & 0xC0) == 0x80;
            c = (c << 6) | (n & 0x3F);
        }
        // Overlong forms and surrogates are as malformed as a cut-off sequence.
        static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        // C0 80 decodes to 0, below the two-byte minimum of 0x80, so it is refused. Only the lead
        // byte is skipped, and the 80 then yields a second U+FFFD; a valid character right after a
        // broken lead byte is thus not lost.
        if (!ok || c < kMin[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(c);
        i += extra + 1;
    }
    return out;
}

std::unique_ptr<Font> Font::load(const std::string& ttfPath, std::string& error) {
    std::ifstream in(ttfPath, std::ios::binary);
    if (!in) {
        error = "cannot open the font " + ttfPath;
        return nullptr;
    }
    std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(in)), {});
    stbtt_fontinfo info;
    if (!stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0))) {
        error = "not a TrueType font: " + ttfPath;
        return nullptr;
    }

    auto font = std::unique_ptr<Font>(new Font());
    font->atlasWidth_ = font->atlasHeight_ = kAtlasSize;
    font->alpha_.assign(static_cast<size_t>(kAtlasSize) * kAtlasSize, 0);
    font->bakedSize_ = kBakedSize;

    std::vector<stbtt_packedchar> packed;
    std::vector<stbtt_pack_range> ranges;
    size_t total = 0;
    for (const Range& r : kRanges)
        total += static_cast<size_t>(r.count);
    // Sized in full before the ranges are built, because they keep pointers into this storage and
    // a later reallocation would leave them dangling.
    packed.resize(total);
    size_t offset = 0;
    for (const Range& r : kRanges) {
        stbtt_pack_range pr{};
        pr.font_size = kBakedSize;
        pr.first_unicode_codepoint_in_range = r.first;
        pr.num_chars = r.count;
        pr.chardata_for_range = packed.data() + offset;
        ranges.push_back(pr);
        offset += static_cast<size_t>(r.count);
    }
    stbtt_pack_context pc;
    // A stride of 0 means tightly packed rows; the padding of 1 leaves a pixel between glyphs, so
    // that filtering does not pick up a neighbour.
    if (!stbtt_PackBegin(&pc, font->alpha_.data(), kAtlasSize, kAtlasSize, 0, 1, nullptr)) {
        error = "cannot start packing the font atlas";
        return nullptr;
    }
    stbtt_PackSetOversampling(&pc, 1, 1);
    int packedOk =
        stbtt_PackFontRanges(&pc, ttf.data(), 0, ranges.data(), static_cast<int>(ranges.size()));
    stbtt_PackEnd(&pc);
    if (!packedOk) {
        error = "the glyphs do not fit the font atlas";
        return nullptr;
    }

    float scale = stbtt_ScaleForPixelHeight(&info, kBakedSize);
    int ascent, descent, gap;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    font->ascent_ = static_cast<float>(ascent) * scale;
    font->descent_ = static_cast<float>(descent) * scale;
    font->lineGap_ = static_cast<float>(gap) * scale;

    offset = 0;
    for (const Range& r : kRanges) {
        for (int k = 0; k < r.count; ++k) {
            // The two spaces stay even if the font lacks them; otherwise glyph() would put a
            // question mark in their place.
            char32_t code = static_cast<char32_t>(r.first + k);
            // The slots were filled range by range, so this walk must keep the same order: the
            // first range takes 95 slots, which puts 0xA0 at index 95.
            const stbtt_packedchar& p = packed[offset + static_cast<size_t>(k)];
            // Code points the font does not have come back empty; keep them out.
            if (code != U' ' && code != 0xA0 &&
                stbtt_FindGlyphIndex(&info, static_cast<int>(code)) == 0)
                continue;
            // Atlas pixels become texture coordinates from 0 to 1: pixel 512 of 1024 is 0.5.
            float inv = 1.0f / kAtlasSize;
            font->glyphs_.push_back({code, p.xoff, p.yoff, p.xoff2, p.yoff2, p.x0 * inv, p.y0 * inv,
                                     p.x1 * inv, p.y1 * inv, p.xadvance});
        }
        offset += static_cast<size_t>(r.count);
    }
    // glyph() and hasGlyph() search by halving and need this order.
    std::sort(font->glyphs_.begin(), font->glyphs_.end(),
              [](const Glyph& a, const Glyph& b) { return a.code < b.code; });
    return font;
}

const Font* Font::standard() {
    // Loaded once, on the first call. A failure is remembered too: later calls return null without
    // trying again.
    static const std::unique_ptr<Font> font = [] {
        std::string error;
        return load(kStandardFont, error);
    }();
    return font.get();
}

const Font::Glyph* Font::glyph(char32_t c) const {
    auto it = std::lower_bound(glyphs_.begin(), glyphs_.end(), c,
                               [](const Glyph& g, char32_t code) { return g.code < code; });
    if (it != glyphs_.end() && it->code == c) return &*it;
    // An absent character is shown as a question mark. The test stops the recursion when that is
    // absent as well, and only then is the result null.
    if (c != U'?') return glyph(U'?');
    return nullptr;
}

// Unlike glyph(), this has no fallback, so it tells whether the font really has the character.
bool Font::hasGlyph(char32_t c) const {
    auto it = std::lower_bound(glyphs_.begin(), glyphs_.end(), c,
                               [](const Glyph& g, char32_t code) { return g.code < code; });
    return it != glyphs_.end() && it->code == c;
}

std::vector<uint8_t> Font::atlasRgba() const {
    // Every texel starts as opaque white; only its alpha is then replaced by the glyph coverage.
    std::vector<uint8_t> rgba(alpha_.size() * 4, 255);
    for (size_t i = 0; i < alpha_.size(); ++i)
        rgba[i * 4 + 3] = alpha_[i];
    return rgba;
}

float Font::lineWidth(std::u32string_view line, float pixelSize) const {
    float k = pixelSize / bakedSize_;
    float w = 0;
    for (char32_t c : line)
        if (const Glyph* g = glyph(c)) w += g->advance * k;
    return w;
}

float Font::lineHeight(float pixelSize) const {
    // descent_ is negative, so subtracting it adds the depth below the baseline. The bake scale
    // makes ascent_ - descent_ equal bakedSize_, so a size of 24 gives 24 plus half of lineGap_.
    return bakedSize_ > 0 ? (ascent_ - descent_ + lineGap_) * pixelSize / bakedSize_ : 0.0f;
}

// Places the text in the box whose lower left corner is (x, y). The box guides wrapping and
// alignment but does not clip, so text that is too long or too tall runs past it.
TextLayout Font::layout(std::string_view text, float pixelSize, float x, float y, float width,
                        float height, TextAnchor anchor, bool wrap) const {
    TextLayout out;
    if (pixelSize <= 0) return out;
    std::u32string all = decodeUtf8(text);

    // Break into lines: at newlines always, and at the last space that keeps a line inside
    // the width when wrapping. A word wider than the whole width gets a line of its own.
    std::vector<std::u32string> lines;
    size_t start = 0;
    // With <=, an empty text still gives one empty line, and a trailing newline gives a last empty
    // one.
    while (start <= all.size()) {
        size_t nl = all.find(U'\n', start);
        std::u32string para =
            all.substr(start, nl == std::u32string::npos ? std::u32string::npos : nl - start);
        if (!wrap) {
            lines.push_back(para);
        } else {
            std::u32string current;
            size_t i = 0;
            while (i < para.size()) {
                size_t wordEnd = i;
                while (wordEnd < para.size() && !isSpace(para[wordEnd]))
                    ++wordEnd;
                std::u32string word = para.substr(i, wordEnd - i);
                // Words are joined by a single space, so when wrapping, runs of spaces shrink to
                // one and those at either end of a paragraph vanish.
                std::u32string candidate = current.empty() ? word : current + U' ' + word;
                // The test for an empty `current` keeps an overlong first word from pushing an
                // empty line ahead of itself.
                if (!current.empty() && lineWidth(candidate, pixelSize) > width) {
                    lines.push_back(current);
                    current = word;
                } else {
                    current = candidate;
                }
                i = wordEnd;
                while (i < para.size() && isSpace(para[i]))
                    ++i;
            }
            lines.push_back(current);
        }
        if (nl == std::u32string::npos) break;
        start = nl + 1;
    }

    float k = pixelSize / bakedSize_;
    float lineHeight = this->lineHeight(pixelSize);
    float blockHeight = lineHeight * static_cast<float>(lines.size());
    // The anchor counts row by row from the top left: 5 is row 1, column 2, so middle right.
    int row = static_cast<int>(anchor) / 3, col = static_cast<int>(anchor) % 3;
    // `top` is the upper edge of the text block. With y 0, height 100 and a block of 40, the
    // middle row gives 70, leaving 30 free above and below.
    float top = row == 0   ? y + height
                : row == 1 ? y + (height + blockHeight) * 0.5f
                           : y + blockHeight;

    out.lineCount = static_cast<int>(lines.size());
    for (size_t l = 0; l < lines.size(); ++l) {
        float lw = lineWidth(lines[l], pixelSize);
        out.width = std::max(out.width, lw);
        float pen = col == 0 ? x : col == 1 ? x + (width - lw) * 0.5f : x + width - lw;
        float baseline = top - static_cast<float>(l) * lineHeight - ascent_ * k;
        for (char32_t c : lines[l]) {
            const Glyph* g = glyph(c);
            if (!g) continue;
            // Glyphs without area, such as a space, get no quad but still move the pen. The baked
            // offsets grow downward and y here grows upward, so y1 gives the lower edge.
            if (g->x1 > g->x0 && g->y1 > g->y0)
                out.glyphs.push_back({pen + g->x0 * k, baseline - g->y1 * k, pen + g->x1 * k,
                                      baseline - g->y0 * k, g->u0, g->v0, g->u1, g->v1});
            pen += g->advance * k;
        }
    }
    return out;
}

}  // namespace sb
