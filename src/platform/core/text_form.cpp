/*
 * Formats numbers, vectors and booleans as text and makes arbitrary bytes printable. The escaping
 * loop asks a helper how long the well-formed UTF-8 sequence at its position is, then either
 * copies that many bytes or writes a single byte in hex.
 */
#include "platform/core/text_form.h"

#include <fmt/format.h>

namespace sb {

std::string toText(float v) {
    return fmt::format("{}", v);
}
std::string toText(int v) {
    return std::to_string(v);
}
std::string toText(Vector3 v) {
    return fmt::format("({:.2f}, {:.2f}, {:.2f})", v.x, v.y, v.z);
}
std::string toText(Vector2 v) {
    return fmt::format("({:.2f}, {:.2f})", v.x, v.y);
}
std::string toText(bool v) {
    return v ? "True" : "False";
}

namespace {

// Length of the well-formed UTF-8 sequence at text[i], or 0 when none starts there.
size_t utf8SequenceAt(std::string_view text, size_t i) {
    auto at = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char b = at(i);
    if (b < 0x80) return 1;
    size_t length = 0;
    // Some lead bytes narrow the second byte's range. E0 80 80 would spell a small code point in
    // three bytes, so E0 needs at least A0 next; the third and fourth bytes keep 80 to BF.
    unsigned char lo = 0x80, hi = 0xBF;  // the range of the second byte
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        if (b == 0xE0) lo = 0xA0;
        if (b == 0xED) hi = 0x9F;  // no surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        if (b == 0xF0) lo = 0x90;
        if (b == 0xF4) hi = 0x8F;  // nothing past U+10FFFF
    } else {
        return 0;
    }
    if (i + length > text.size()) return 0;
    if (at(i + 1) < lo || at(i + 1) > hi) return 0;
    for (size_t k = 2; k < length; ++k)
        if (at(i + k) < 0x80 || at(i + k) > 0xBF) return 0;
    return length;
}

}  // namespace

std::string escapeInvalidUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        size_t n = utf8SequenceAt(text, i);
        if (n > 0) {
            out.append(text.substr(i, n));
            i += n;
            continue;
        }
        static const char* kHex = "0123456789ABCDEF";
        // Steps over one byte only, so valid text right after a broken lead byte survives: E2 41
        // becomes "\xE2" followed by "A".
        auto b = static_cast<unsigned char>(text[i++]);
        out += "\\x";
        out += kHex[b >> 4];
        out += kHex[b & 15];
    }
    return out;
}

}  // namespace sb
