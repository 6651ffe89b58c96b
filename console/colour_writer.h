// The colour-code writers: display texts whose byte 3 plus a code character switch colours,
// written at the cursor or from a given cell; both leave 7 on 0 behind them.
#pragma once

#include <cstdint>

#include "common/short_text.h"

// A colour code: byte 3 and the code character, to put in a text for the writers below.
ShortText ColourCode(char code);

// Writes the text at the cursor; a code's character is upper-cased (a to z only) and looked up
// in ColourTable, and is never written. A byte 3 at the very end writes nothing. The colours
// stay as the last code set them: the program writes through the two below.
void WriteColour(const ShortText& text);
// WriteColour, then 7 on 0, then a line end.
void WriteColourLn(const ShortText& text);
// WriteColour from the given cell, then 7 on 0 and the cursor back where it was.
// A row or column outside 0 to 255 stops the run with 201 before anything is written.
void WriteColourAt(std::int16_t row, std::int16_t column, const ShortText& text);

// As WriteColourAt, for text rewritten often (a status row): the model takes it at once, the
// display at most every 20 ms, the latest state each time (see ShowScreenSoon).
void WriteColourAtSoon(std::int16_t row, std::int16_t column, const ShortText& text);
