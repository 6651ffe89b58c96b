// Names between the program's bytes and the system's characters. A DOS name's bytes are read in
// the system's ANSI code page, as the A-functions read them and as a DOS emulator on Windows
// hands its programs' names to the system, so a file a DOS host made keeps its name here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace win32 {

// The bytes in the system's characters; false when they are no text of the code page.
bool ToSystemText(std::string_view bytes, std::wstring& text);

// The system's characters as the program's bytes; false when one has no byte of the code page.
bool ToProgramText(std::wstring_view text, std::string& bytes);

// The full current directory of a drive (0 = A), "C:\BBS" or "C:\" at the root, as the program
// spells it; false where the system gives none or one the code page cannot spell.
bool DriveCurrentDirectory(std::uint8_t drive, std::string& directory);

}  // namespace win32
