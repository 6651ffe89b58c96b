// ScreenModel: the program's picture of the text screen (a byte and a colour pair per cell,
// the cursor, CurrentColours) and the drawing steps on it, for the console's own modules.
// The steps change the model only; ShowScreen hands the display what changed since.
#pragma once

#include <cstdint>

#include "common/colour_pair.h"
#include "common/screen_cell.h"

struct ScreenModel {
    std::uint8_t Columns;
    std::uint8_t Rows;
    std::uint8_t CursorColumn;  // 1-based
    std::uint8_t CursorRow;     // 1-based
    ColourPair CurrentColours;
    // column 1..Columns, row 1..Rows
    const ScreenCell& Cell(std::uint8_t column, std::uint8_t row) const;
};

// Read access, for the console's modules, the tests and the fuzzer.
const ScreenModel& Screen();

// Opens the display (shown or in memory) and takes its size and the colours under its cursor: every
// cell blank in them, the cursor at column 1, row 1, nothing drawn. Each cell drawn goes to the
// display at least once; drawn again the same, it is not sent again.
void OpenScreenModel(bool shown);

// Every cell blank in CurrentColours and the cursor at column 1, row 1; the display cleared.
void ClearModel();

void SetCurrentColours(ColourPair colours);

// One byte at the cursor, as the screen's rules say: 7 rings, 8, 10 and 13 move the cursor,
// every other byte is a glyph; the line feed on the bottom row scrolls.
void DrawChar(std::uint8_t byte);
void DrawLineEnd();
// Off the screen (0, or past the last column or row): the cursor stays.
void PlaceCursor(std::uint8_t column, std::uint8_t row);

// The cells that differ from what the display shows, then the cursor, handed to the display;
// all of it has been sent when it returns.
void ShowScreen();

// As ShowScreen, at most every 20 ms (no terminal or eye follows faster): what it holds back is
// sent, as it then stands, by the next ShowScreen or by ShowScreenWhenDue.
void ShowScreenSoon();

// Sends what ShowScreenSoon held back once 20 ms have passed since the screen was last sent.
void ShowScreenWhenDue();
