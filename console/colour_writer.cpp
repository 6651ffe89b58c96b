// The colour-code writers: WriteColour does the code handling and leaves the colours as its
// codes set them; WriteColourLn and WriteColourAt add the line end or the placement and leave
// 7 on 0 behind them.
#include "console/colour_writer.h"

#include "common/text_helpers.h"
#include "console/break_key.h"
#include "console/colour_table.h"
#include "console/screen_model.h"
#include "console/text_screen.h"
#include "fileio/check_io.h"

namespace {

constexpr std::uint8_t CodeByte = 3;

std::uint8_t CodeIndex(char code) {
    return static_cast<std::uint8_t>(UpperCaseByte(code));
}

// The text onto the model, shown when the write ends; a waiting break is acted on after each
// byte drawn, once what was drawn is shown.
void DrawColour(const ShortText& text) {
    const std::size_t length = text.Length();
    std::size_t p = 0;
    while (p < length) {
        const auto byte = static_cast<std::uint8_t>(text[p]);
        if (byte == CodeByte && p + 1 < length) {
            const ColourPair colours = ColourTable[CodeIndex(text[p + 1])];
            SetForeground(colours.Foreground);
            SetBackground(colours.Background);
            p += 2;
        } else if (byte == CodeByte) {
            p += 1;  // no code character behind it: nothing to draw and nothing to select
        } else {
            DrawChar(byte);
            CheckIo();
            CheckBreak();
            p += 1;
        }
    }
}

void ResetColours() {
    SetForeground(7);
    SetBackground(0);
}

// The text drawn from the place given, the cursor left where it was.
void DrawColourAt(std::int16_t row, std::int16_t column, const ShortText& text) {
    if (row < 0 || row > 255 || column < 0 || column > 255) RunError(DosError::RangeCheck);
    const std::uint8_t x = CursorColumn();
    const std::uint8_t y = CursorRow();
    PlaceCursor(static_cast<std::uint8_t>(column), static_cast<std::uint8_t>(row));
    DrawColour(text);
    ResetColours();
    PlaceCursor(x, y);
}

}  // namespace

ShortText ColourCode(char code) {
    ShortText text;
    text += static_cast<char>(CodeByte);
    text += code;
    return text;
}

void WriteColour(const ShortText& text) {
    DrawColour(text);
    ShowScreen();
}

void WriteColourLn(const ShortText& text) {
    DrawColour(text);
    ResetColours();
    WriteLineEnd();
    CheckIo();
}

void WriteColourAt(std::int16_t row, std::int16_t column, const ShortText& text) {
    DrawColourAt(row, column, text);
    ShowScreen();
}

void WriteColourAtSoon(std::int16_t row, std::int16_t column, const ShortText& text) {
    DrawColourAt(row, column, text);
    ShowScreenSoon();
}
