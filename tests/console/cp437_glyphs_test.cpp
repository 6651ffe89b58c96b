// The glyphs a terminal shows for each byte: the graphic ones below 32 and at 127, spaces for
// 0 and 255, and the upper half checked against the system's own IBM437 converter.
#include "platform/posix/terminal/cp437_glyphs.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

namespace {

// The sample holds the bytes where a glyph replaces a control code, plus the edges of the plain
// range: 31 and 127 are still graphic, 32 and 126 already stand for themselves.
TEST(Cp437GlyphsTest, ControlBytesShowTheirPcGlyphs) {
    const std::pair<int, const char*> sample[] = {
        {0, " "},  {1, "☺"},  {2, "☻"},  {3, "♥"},  {7, "•"},   {8, "◘"},   {9, "○"},
        {10, "◙"}, {13, "♪"}, {15, "☼"}, {16, "►"}, {19, "‼"},  {20, "¶"},  {21, "§"},
        {27, "←"}, {31, "▼"}, {32, " "}, {65, "A"}, {126, "~"}, {127, "⌂"}, {255, " "},
    };
    for (const auto& [byte, glyph] : sample) {
        SCOPED_TRACE(byte);
        EXPECT_EQ(posix::Cp437Utf8(static_cast<std::uint8_t>(byte)), glyph);
    }
}

TEST(Cp437GlyphsTest, TheUpperHalfMatchesTheSystemsIbm437) {
    iconv_t converter = iconv_open("UTF-8", "IBM437");
    if (converter == reinterpret_cast<iconv_t>(-1)) GTEST_SKIP() << "no IBM437 converter";
    // The loop stops at 254 because 255 is a no-break space in IBM437, while the screen shows a
    // plain space there, as the sample above expects.
    for (int byte = 128; byte < 255; ++byte) {
        SCOPED_TRACE(byte);
        char in[1] = {static_cast<char>(byte)};
        char out[8] = {};
        // iconv moves both pointers and lowers both counts, so each byte needs fresh ones. Byte
        // 130 (é) writes two bytes, outLeft falls from 8 to 6, and the expected string is the
        // first 8 - 6 = 2 bytes.
        char* inPointer = in;
        char* outPointer = out;
        std::size_t inLeft = 1;
        std::size_t outLeft = sizeof out;
        ASSERT_NE(iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft),
                  static_cast<std::size_t>(-1));
        EXPECT_EQ(posix::Cp437Utf8(static_cast<std::uint8_t>(byte)),
                  std::string(out, sizeof out - outLeft));
    }
    iconv_close(converter);
}

TEST(Cp437GlyphsTest, PrintableAsciiIsItself) {
    for (int byte = 32; byte < 127; ++byte)
        EXPECT_EQ(posix::Cp437Utf8(static_cast<std::uint8_t>(byte)),
                  std::string(1, static_cast<char>(byte)));
}

}  // namespace
