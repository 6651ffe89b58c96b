// The IBM PC character set (code page 437) as UTF-16, the glyph a console cell shows for each
// byte of the screen.
#pragma once

#include <cstdint>

namespace win32 {

// Bytes 1 to 31 and 127 give their graphic glyphs; 0 and 255 give a space.
wchar_t Cp437Glyph(std::uint8_t byte);

}  // namespace win32
