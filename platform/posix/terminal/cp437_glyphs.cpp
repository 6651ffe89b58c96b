// The IBM PC character set (code page 437) turned into UTF-8 once at compile time, so a cell's
// glyph is a table look-up.
#include "platform/posix/terminal/cp437_glyphs.h"

#include <array>

#include "platform/cp437_code_points.h"

namespace posix {

namespace {

struct Utf8Glyph {
    char Bytes[3] = {};
    std::uint8_t Length = 0;
};

// Every code point lies below U+10000, so three bytes always suffice.
constexpr Utf8Glyph Encode(char32_t point) {
    Utf8Glyph glyph;
    if (point < 0x80) {
        glyph.Bytes[0] = static_cast<char>(point);
        glyph.Length = 1;
    } else if (point < 0x800) {
        glyph.Bytes[0] = static_cast<char>(0xC0 | (point >> 6));
        glyph.Bytes[1] = static_cast<char>(0x80 | (point & 0x3F));
        glyph.Length = 2;
    } else {
        glyph.Bytes[0] = static_cast<char>(0xE0 | (point >> 12));
        glyph.Bytes[1] = static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        glyph.Bytes[2] = static_cast<char>(0x80 | (point & 0x3F));
        glyph.Length = 3;
    }
    return glyph;
}

constexpr std::array<Utf8Glyph, 256> MakeGlyphs() {
    std::array<Utf8Glyph, 256> glyphs{};
    for (std::size_t byte = 0; byte < 256; ++byte) glyphs[byte] = Encode(Cp437CodePoints[byte]);
    return glyphs;
}

constexpr std::array<Utf8Glyph, 256> Glyphs = MakeGlyphs();

}  // namespace

std::string_view Cp437Utf8(std::uint8_t byte) {
    const Utf8Glyph& glyph = Glyphs[byte];
    return {glyph.Bytes, glyph.Length};
}

}  // namespace posix
