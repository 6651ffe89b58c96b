// TextScreen: the program's model of the text screen (a byte and a colour pair per cell, the
// cursor, CurrentColours), mirrored to the host display on every change.
#pragma once

#include <cstdint>

#include "common/colour_pair.h"
#include "common/short_text.h"

struct ScreenCell {
    std::uint8_t Byte = ' ';
    ColourPair Colours;
};

// Read access to the model, for tests and the fuzzer.
struct ScreenModel {
    std::uint8_t Columns;
    std::uint8_t Rows;
    std::uint8_t CursorColumn;  // 1-based
    std::uint8_t CursorRow;     // 1-based
    ColourPair CurrentColours;
    // column 1..Columns, row 1..Rows
    const ScreenCell& Cell(std::uint8_t column, std::uint8_t row) const;
};
const ScreenModel& Screen();

// Opens the display (its size, at most 255 by 255), takes 7 on 0 as CurrentColours, puts the
// model's cursor at column 1, row 1 without drawing anything, and from then on watches the
// break key and closes the screen at every end of the run.
void InitScreen();
void ClearScreen();
// Off the screen (0, or past the last column or row): the cursor stays.
void MoveCursor(std::uint8_t column, std::uint8_t row);
std::uint8_t CursorColumn();
std::uint8_t CursorRow();
// Colours beyond the palette keep their low bits: 0 to 15 and 0 to 7.
void SetForeground(std::uint8_t colour);
void SetBackground(std::uint8_t colour);
// Each of these three is on the display when it returns, and a waiting break is acted on
// right after it.
void WriteChar(std::uint8_t byte);
void WriteText(const ShortText& text);
void WriteLineEnd();

// For the colour writers and the break: the same steps without showing them or looking at
// the break request. ShowScreen hands what is held to the display.
void DrawChar(std::uint8_t byte);
void DrawLineEnd();
void PlaceCursor(std::uint8_t column, std::uint8_t row);
void ShowScreen();
