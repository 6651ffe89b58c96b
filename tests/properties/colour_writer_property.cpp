// The colour writers over arbitrary display texts: after every write the cursor is on the
// screen and every colour in range, and the bytes the display sent, replayed on a terminal,
// show the model's picture, colours and cursor.
#include <cstdlib>
#include <memory>

#include "console/colour_table.h"
#include "console/colour_writer.h"
#include "console/screen_model.h"
#include "console/text_screen.h"
#include "fileio/check_io.h"
#include "platform/posix/terminal/cp437_glyphs.h"
#include "tests/properties/capture_terminal.h"
#include "tests/properties/properties.h"
#include "tests/properties/terminal_replay.h"

namespace properties {

namespace {

std::unique_ptr<TerminalReplay> replay;

void StartScreen() {
    // A smart UTF-8 terminal with colours, whatever the process was started with.
    setenv("TERM", "xterm", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    unsetenv("NO_COLOR");
    InitScreen();
    InitColourTable();
    replay = std::make_unique<TerminalReplay>(CaptureColumns, CaptureRows);
}

bool InRange(ColourPair colours) {
    return colours.Foreground <= 15 && colours.Background <= 7;
}

std::string Where(int column, int row) {
    return " at column " + std::to_string(column) + ", row " + std::to_string(row);
}

// The invariants of the model, then the replayed terminal against it.
std::string Compare() {
    const ScreenModel& model = Screen();
    if (model.Columns != CaptureColumns || model.Rows != CaptureRows) return "the size changed";
    if (model.CursorColumn < 1 || model.CursorColumn > model.Columns || model.CursorRow < 1 ||
        model.CursorRow > model.Rows) {
        return "the cursor left the screen" + Where(model.CursorColumn, model.CursorRow);
    }
    if (!InRange(model.CurrentColours)) return "CurrentColours out of range";
    if (!replay->Feed(TakeTerminalOutput())) return "terminal output: " + replay->Error();
    for (std::uint8_t row = 1; row <= model.Rows; ++row) {
        for (std::uint8_t column = 1; column <= model.Columns; ++column) {
            const ScreenCell& cell = model.Cell(column, row);
            if (!InRange(cell.Colours)) return "a cell's colours out of range" + Where(column, row);
            const ReplayCell& shown = replay->Cell(column, row);
            if (shown.Glyph != posix::Cp437Utf8(cell.Byte)) {
                return "the terminal shows '" + shown.Glyph + "' for byte " +
                       std::to_string(cell.Byte) + Where(column, row);
            }
            if (shown.Foreground != cell.Colours.Foreground ||
                shown.Background != cell.Colours.Background) {
                return "the terminal shows colours " + std::to_string(shown.Foreground) + " on " +
                       std::to_string(shown.Background) + " for " +
                       std::to_string(cell.Colours.Foreground) + " on " +
                       std::to_string(cell.Colours.Background) + Where(column, row);
            }
        }
    }
    if (replay->CursorColumn() != model.CursorColumn || replay->CursorRow() != model.CursorRow) {
        return "the terminal's cursor is" + Where(replay->CursorColumn(), replay->CursorRow()) +
               ", the model's" + Where(model.CursorColumn, model.CursorRow);
    }
    return "";
}

class Input {
  public:
    explicit Input(std::string_view bytes) : bytes_(bytes) {}
    bool Empty() const { return position_ >= bytes_.size(); }
    std::uint8_t Byte() { return Empty() ? 0 : static_cast<std::uint8_t>(bytes_[position_++]); }
    ShortText Text(std::size_t length) {
        const std::string_view text = bytes_.substr(position_, length);
        position_ += text.size();
        return ShortText(text);
    }

  private:
    std::string_view bytes_;
    std::size_t position_ = 0;
};

}  // namespace

// Input: writes one after another, each an operation byte (WriteColour, WriteColourLn,
// WriteColourAt, MoveCursor, WriteText), a row and a column for WriteColourAt and MoveCursor,
// then a length and the text for all but MoveCursor.
std::string CheckColourWriter(std::string_view bytes) {
    if (!replay) StartScreen();
    IoStatus = DosError::None;
    SetForeground(7);
    SetBackground(0);
    ClearScreen();
    std::string failure = Compare();
    Input input(bytes);
    int step = 0;
    while (failure.empty() && !input.Empty()) {
        const std::uint8_t operation = input.Byte() % 5;
        const bool placed = operation == 2 || operation == 3;
        const std::uint8_t row = placed ? input.Byte() : 0;
        const std::uint8_t column = placed ? input.Byte() : 0;
        const ShortText text = operation != 3 ? input.Text(input.Byte()) : ShortText();
        switch (operation) {
            case 0:
                WriteColour(text);
                break;
            case 1:
                WriteColourLn(text);
                break;
            case 2:
                WriteColourAt(row, column, text);
                break;
            case 3:
                MoveCursor(column, row);
                break;
            default:
                WriteText(text);
                break;
        }
        failure = Compare();
        if (!failure.empty()) failure = "after write " + std::to_string(step) + ": " + failure;
        ++step;
    }
    return failure;
}

}  // namespace properties
