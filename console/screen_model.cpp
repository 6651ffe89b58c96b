// ScreenModel: the cells, the cursor and the colours, and beside them what the display is
// known to show, so that a refresh sends only the cells that changed and the cursor.
#include "console/screen_model.h"

#include <cstring>

#include "platform/host_services.h"

namespace {

constexpr int Side = platform::MaxDisplaySide;

// The least time between two sends of what ShowScreenSoon draws, in milliseconds.
constexpr std::uint64_t SoonInterval = 20;

struct Refresh {
    bool Held = false;  // ShowScreenSoon held changes back
    std::uint64_t LastSent = 0;
};

Refresh refresh;
// No cell of the model has this foreground: a shown cell of it is one not known. A cell the
// display blanked (a clear, a scroll) is not known either: a terminal's erased cell keeps no
// foreground, so a blank drawn there still goes out.
constexpr ScreenCell UnknownCell{' ', ColourPair{0xFF, 0xFF}};

struct ScreenState {
    ScreenModel Model{80, 25, 1, 1, ColourPair{7, 0}};
    // Row-major with a fixed stride of Side, whatever the screen's width.
    ScreenCell Cells[Side * Side];
    // The cells the display was handed and still shows; the same layout.
    ScreenCell Shown[Side * Side];
    // The columns drawn on since the last refresh, per row (0: none), and the rows they lie in.
    std::uint8_t FirstDrawn[Side + 1] = {};
    std::uint8_t LastDrawn[Side + 1] = {};
    int TopDrawn = 0;
    int BottomDrawn = 0;
    // Set once the model's cursor has been placed or moved: until then the display's stays
    // where the run found it.
    bool CursorWanted = false;
    // Where the display's cursor was put last; 0 once a write may have moved it.
    std::uint8_t ShownColumn = 0;
    std::uint8_t ShownRow = 0;
};

ScreenState screen;

std::size_t Index(int column, int row) {
    return static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(Side) +
           static_cast<std::size_t>(column - 1);
}

ScreenCell& CellAt(int column, int row) {
    return screen.Cells[Index(column, row)];
}

void FillRow(ScreenCell* cells, int row, ScreenCell cell) {
    for (int column = 1; column <= screen.Model.Columns; ++column) cells[Index(column, row)] = cell;
}

void MarkDrawn(int column, int row) {
    const auto at = static_cast<std::uint8_t>(column);
    if (screen.LastDrawn[row] == 0) {
        screen.FirstDrawn[row] = at;
        screen.LastDrawn[row] = at;
    } else if (at < screen.FirstDrawn[row]) {
        screen.FirstDrawn[row] = at;
    } else if (at > screen.LastDrawn[row]) {
        screen.LastDrawn[row] = at;
    }
    if (screen.TopDrawn == 0 || row < screen.TopDrawn) screen.TopDrawn = row;
    if (row > screen.BottomDrawn) screen.BottomDrawn = row;
}

void ForgetDrawn() {
    for (int row = screen.TopDrawn; row != 0 && row <= screen.BottomDrawn; ++row) {
        screen.FirstDrawn[row] = 0;
        screen.LastDrawn[row] = 0;
    }
    screen.TopDrawn = 0;
    screen.BottomDrawn = 0;
}

// Each run of cells drawn since the last refresh that differs from what is shown, one call
// per run; the display's cursor may have moved with them.
void SendDrawnCells() {
    for (int row = screen.TopDrawn; row != 0 && row <= screen.BottomDrawn; ++row) {
        if (screen.LastDrawn[row] == 0) continue;
        int column = screen.FirstDrawn[row];
        const int last = screen.LastDrawn[row];
        while (column <= last) {
            if (screen.Cells[Index(column, row)] == screen.Shown[Index(column, row)]) {
                ++column;
                continue;
            }
            const int start = column;
            while (column <= last &&
                   !(screen.Cells[Index(column, row)] == screen.Shown[Index(column, row)])) {
                screen.Shown[Index(column, row)] = screen.Cells[Index(column, row)];
                ++column;
            }
            platform::DisplayCells(static_cast<std::uint8_t>(start), static_cast<std::uint8_t>(row),
                                   &screen.Cells[Index(start, row)],
                                   static_cast<std::uint8_t>(column - start));
            screen.ShownColumn = 0;
        }
    }
    ForgetDrawn();
}

// The display moves in step with the model: what was drawn before goes out first.
void ScrollUp() {
    ScreenModel& model = screen.Model;
    SendDrawnCells();
    const std::size_t moved =
        sizeof(ScreenCell) * static_cast<std::size_t>((model.Rows - 1) * Side);
    std::memmove(&screen.Cells[Index(1, 1)], &screen.Cells[Index(1, 2)], moved);
    std::memmove(&screen.Shown[Index(1, 1)], &screen.Shown[Index(1, 2)], moved);
    FillRow(screen.Cells, model.Rows, ScreenCell{' ', model.CurrentColours});
    FillRow(screen.Shown, model.Rows, UnknownCell);
    platform::DisplayScrollUp(model.CurrentColours);
    screen.ShownColumn = 0;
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

}  // namespace

const ScreenCell& ScreenModel::Cell(std::uint8_t column, std::uint8_t row) const {
    return CellAt(column, row);
}

const ScreenModel& Screen() {
    return screen.Model;
}

void OpenScreenModel(bool shown) {
    const platform::DisplaySize size = platform::OpenDisplay(shown);
    ScreenModel& model = screen.Model;
    model.Columns = size.Columns != 0 ? size.Columns : 80;
    model.Rows = size.Rows != 0 ? size.Rows : 25;
    model.CursorColumn = 1;
    model.CursorRow = 1;
    // The colours under the cursor where the display can tell (a console); else 7 on 0.
    model.CurrentColours = size.Colours;
    for (int row = 1; row <= model.Rows; ++row) {
        FillRow(screen.Cells, row, ScreenCell{' ', model.CurrentColours});
        FillRow(screen.Shown, row, UnknownCell);
    }
    ForgetDrawn();
    screen.ShownColumn = 0;
}

void ClearModel() {
    ScreenModel& model = screen.Model;
    for (int row = 1; row <= model.Rows; ++row) {
        FillRow(screen.Cells, row, ScreenCell{' ', model.CurrentColours});
        FillRow(screen.Shown, row, UnknownCell);
    }
    ForgetDrawn();  // the clear covers them
    model.CursorColumn = 1;
    model.CursorRow = 1;
    screen.CursorWanted = true;
    platform::DisplayClear(model.CurrentColours);
    screen.ShownColumn = 0;
}

void SetCurrentColours(ColourPair colours) {
    screen.Model.CurrentColours = colours;
}

void PlaceCursor(std::uint8_t column, std::uint8_t row) {
    ScreenModel& model = screen.Model;
    if (column < 1 || column > model.Columns || row < 1 || row > model.Rows) return;
    model.CursorColumn = column;
    model.CursorRow = row;
    screen.CursorWanted = true;
}

void DrawChar(std::uint8_t byte) {
    ScreenModel& model = screen.Model;
    switch (byte) {
        case 7:
            // Rung where it stands among the cells drawn around it.
            SendDrawnCells();
            platform::DisplayBell();
            return;
        case 8:
            screen.CursorWanted = true;
            if (model.CursorColumn > 1) --model.CursorColumn;
            break;
        case 10:
            screen.CursorWanted = true;
            CursorDown();
            break;
        case 13:
            screen.CursorWanted = true;
            model.CursorColumn = 1;
            break;
        default:
            CellAt(model.CursorColumn, model.CursorRow) = ScreenCell{byte, model.CurrentColours};
            MarkDrawn(model.CursorColumn, model.CursorRow);
            screen.CursorWanted = true;
            if (model.CursorColumn < model.Columns) {
                ++model.CursorColumn;
            } else {
                model.CursorColumn = 1;
                CursorDown();
            }
            break;
    }
}

void DrawLineEnd() {
    DrawChar(13);
    DrawChar(10);
}

void ShowScreen() {
    refresh.Held = false;
    refresh.LastSent = platform::PacingMilliseconds();
    SendDrawnCells();
    const ScreenModel& model = screen.Model;
    if (screen.CursorWanted &&
        (screen.ShownColumn != model.CursorColumn || screen.ShownRow != model.CursorRow)) {
        platform::DisplayCursor(model.CursorColumn, model.CursorRow);
        screen.ShownColumn = model.CursorColumn;
        screen.ShownRow = model.CursorRow;
    }
    platform::FlushDisplay();
}

void ShowScreenSoon() {
    if (platform::PacingMilliseconds() - refresh.LastSent < SoonInterval) {
        refresh.Held = true;
        return;
    }
    ShowScreen();
}

void ShowScreenWhenDue() {
    if (refresh.Held && platform::PacingMilliseconds() - refresh.LastSent >= SoonInterval) {
        ShowScreen();
    }
}
