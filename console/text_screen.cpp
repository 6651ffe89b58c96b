// TextScreen: the model of the screen and the operations the program draws with; every change
// is mirrored through the host display, and each operation is shown when it returns.
#include "console/text_screen.h"

#include <cstring>

#include "console/break_key.h"
#include "fileio/check_io.h"
#include "platform/host_services.h"

namespace {

constexpr int MaxSide = 255;

struct ScreenState {
    ScreenModel Model{80, 25, 1, 1, ColourPair{7, 0}};
    // Row-major with a fixed stride of MaxSide, whatever the screen's width.
    ScreenCell Cells[MaxSide * MaxSide];
};

ScreenState screen;

ScreenCell& CellAt(int column, int row) {
    return screen.Cells[(row - 1) * MaxSide + (column - 1)];
}

void FillRow(int row, ColourPair colours) {
    for (int column = 1; column <= screen.Model.Columns; ++column)
        CellAt(column, row) = ScreenCell{' ', colours};
}

void ScrollUp() {
    ScreenModel& model = screen.Model;
    std::memmove(&CellAt(1, 1), &CellAt(1, 2),
                 sizeof(ScreenCell) * static_cast<std::size_t>((model.Rows - 1) * MaxSide));
    FillRow(model.Rows, model.CurrentColours);
    platform::DisplayScrollUp(model.CurrentColours);
}

// One row down; on the bottom row the screen scrolls instead and the cursor stays.
void CursorDown() {
    ScreenModel& model = screen.Model;
    if (model.CursorRow < model.Rows) {
        ++model.CursorRow;
    } else {
        ScrollUp();
    }
}

// Runs at every end of the run, once: a waiting break still counts, then the display is put
// back so everything drawn is shown before a stop line.
void EndScreen() {
    CheckBreak();
    platform::CloseDisplay();
}

}  // namespace

const ScreenCell& ScreenModel::Cell(std::uint8_t column, std::uint8_t row) const {
    return CellAt(column, row);
}

const ScreenModel& Screen() {
    return screen.Model;
}

void InitScreen() {
    const platform::DisplaySize size = platform::OpenDisplay();
    ScreenModel& model = screen.Model;
    model.Columns = size.Columns != 0 ? size.Columns : 80;
    model.Rows = size.Rows != 0 ? size.Rows : 25;
    model.CursorColumn = 1;
    model.CursorRow = 1;
    // The colours under the cursor where the display can tell (a console); else 7 on 0.
    model.CurrentColours = size.Colours;
    for (int row = 1; row <= model.Rows; ++row) FillRow(row, model.CurrentColours);
    SetEndHook(EndScreen);
}

void ClearScreen() {
    ScreenModel& model = screen.Model;
    for (int row = 1; row <= model.Rows; ++row) FillRow(row, model.CurrentColours);
    model.CursorColumn = 1;
    model.CursorRow = 1;
    platform::DisplayClear(model.CurrentColours);
    platform::DisplayCursor(1, 1);
    ShowScreen();
}

void PlaceCursor(std::uint8_t column, std::uint8_t row) {
    ScreenModel& model = screen.Model;
    if (column < 1 || column > model.Columns || row < 1 || row > model.Rows) return;
    model.CursorColumn = column;
    model.CursorRow = row;
    platform::DisplayCursor(column, row);
}

void MoveCursor(std::uint8_t column, std::uint8_t row) {
    PlaceCursor(column, row);
    ShowScreen();
}

std::uint8_t CursorColumn() {
    return screen.Model.CursorColumn;
}
std::uint8_t CursorRow() {
    return screen.Model.CursorRow;
}

void SetForeground(std::uint8_t colour) {
    screen.Model.CurrentColours.Foreground = static_cast<std::uint8_t>(colour & 15);
}

void SetBackground(std::uint8_t colour) {
    screen.Model.CurrentColours.Background = static_cast<std::uint8_t>(colour & 7);
}

void DrawChar(std::uint8_t byte) {
    ScreenModel& model = screen.Model;
    switch (byte) {
        case 7:
            platform::DisplayBell();
            return;
        case 8:
            if (model.CursorColumn > 1) --model.CursorColumn;
            break;
        case 10:
            CursorDown();
            break;
        case 13:
            model.CursorColumn = 1;
            break;
        default:
            CellAt(model.CursorColumn, model.CursorRow) = ScreenCell{byte, model.CurrentColours};
            platform::DisplayCell(model.CursorColumn, model.CursorRow, byte, model.CurrentColours);
            if (model.CursorColumn < model.Columns) {
                ++model.CursorColumn;
            } else {
                model.CursorColumn = 1;
                CursorDown();
            }
            break;
    }
    platform::DisplayCursor(model.CursorColumn, model.CursorRow);
}

void DrawLineEnd() {
    DrawChar(13);
    DrawChar(10);
}

void ShowScreen() {
    platform::FlushDisplay();
}

void WriteChar(std::uint8_t byte) {
    DrawChar(byte);
    ShowScreen();
    CheckBreak();
}

void WriteText(const ShortText& text) {
    for (std::size_t i = 0; i < text.Length(); ++i) DrawChar(static_cast<std::uint8_t>(text[i]));
    ShowScreen();
    CheckBreak();
}

void WriteLineEnd() {
    DrawLineEnd();
    ShowScreen();
    CheckBreak();
}
