// The IBM PC character set (code page 437) as UTF-8: the glyph a terminal shows for each byte
// of a screen cell.
#pragma once

#include <cstdint>
#include <string_view>

namespace posix {

// Bytes 1 to 31 and 127 give their graphic glyphs; 0 and 255 give a space.
std::string_view Cp437Utf8(std::uint8_t byte);

}  // namespace posix
