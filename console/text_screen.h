// TextScreen: the operations the program draws with on its text screen. Each is on the display
// when it returns; those that write act on a waiting break right after.
#pragma once

#include <cstdint>

#include "common/short_text.h"

// Opens the display (its size, at most 255 by 255), takes the colours under its cursor as
// CurrentColours (7 on 0 where it cannot tell), puts the cursor at column 1, row 1 without
// drawing anything, and from then on closes the screen at every end of the run.
void InitScreen();
// Before InitScreen: the screen is kept in memory and shown nowhere, whatever terminal there
// is (a run that only checks draws nothing).
void KeepScreenHidden();
void ClearScreen();
// Off the screen (0, or past the last column or row): the cursor stays.
void MoveCursor(std::uint8_t column, std::uint8_t row);
std::uint8_t CursorColumn();
std::uint8_t CursorRow();
// Colours beyond the palette keep their low bits: 0 to 15 and 0 to 7.
void SetForeground(std::uint8_t colour);
void SetBackground(std::uint8_t colour);
void WriteChar(std::uint8_t byte);
void WriteText(const ShortText& text);
void WriteLineEnd();
