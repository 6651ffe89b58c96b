// The display on Windows: the process's console (CONOUT$, whatever standard output is), its
// visible window written cell by cell with the console's own attributes, or an in-memory
// screen nobody sees when there is no console.
#include "platform/cp437_code_points.h"
#include "platform/host_services.h"
#include "platform/win32/break_events.h"
#include "platform/win32/windows_api.h"

namespace platform {

namespace {

constexpr int MaxSide = 255;

struct DisplayState {
    bool Opened = false;
    bool Hidden = false;   // a run that only checks draws nothing
    bool Console = false;  // false: the in-memory screen, nothing is written
    HANDLE Output = INVALID_HANDLE_VALUE;
    HANDLE Input = INVALID_HANDLE_VALUE;
    DisplaySize Size;
    // The visible window's top left cell in the console's buffer: the screen's column 1, row 1.
    SHORT Left = 0;
    SHORT Top = 0;

    // Cells drawn side by side on one row, written in one call when the next cell lies
    // elsewhere or at the flush.
    CHAR_INFO Pending[MaxSide] = {};
    int PendingCount = 0;
    int PendingColumn = 0;
    int PendingRow = 0;

    // Where the model's cursor is; the console's is brought there at each flush.
    bool CursorWanted = false;
    int WantedColumn = 1;
    int WantedRow = 1;
};

DisplayState display;

// The DOS colour numbers are the console's own colour bits: blue, green, red, intensity.
WORD Attributes(ColourPair colours) {
    return static_cast<WORD>((colours.Foreground & 15) | ((colours.Background & 7) << 4));
}

COORD BufferCell(int column, int row) {
    return COORD{static_cast<SHORT>(display.Left + column - 1),
                 static_cast<SHORT>(display.Top + row - 1)};
}

void SendPending() {
    if (display.PendingCount == 0) return;
    const COORD at = BufferCell(display.PendingColumn, display.PendingRow);
    SMALL_RECT region{at.X, at.Y, static_cast<SHORT>(at.X + display.PendingCount - 1), at.Y};
    WriteConsoleOutputW(display.Output, display.Pending,
                        COORD{static_cast<SHORT>(display.PendingCount), 1}, COORD{0, 0}, &region);
    display.PendingCount = 0;
}

int Capped(int reported) {
    return reported > MaxSide ? MaxSide : reported;
}

HANDLE OpenConsole(const char* name) {
    return CreateFileA(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       nullptr, OPEN_EXISTING, 0, nullptr);
}

// All or nothing: without a console window to read, nothing is kept open.
bool OpenTheConsole() {
    const HANDLE output = OpenConsole("CONOUT$");
    if (output == INVALID_HANDLE_VALUE) return false;
    CONSOLE_SCREEN_BUFFER_INFO information{};
    if (!GetConsoleScreenBufferInfo(output, &information)) {
        CloseHandle(output);
        return false;
    }
    const SMALL_RECT window = information.srWindow;
    display.Output = output;
    display.Input = OpenConsole("CONIN$");
    display.Left = window.Left;
    display.Top = window.Top;
    display.Size.Columns = static_cast<std::uint8_t>(Capped(window.Right - window.Left + 1));
    display.Size.Rows = static_cast<std::uint8_t>(Capped(window.Bottom - window.Top + 1));
    // A console can tell the colours of the cell under its cursor; a blink or bright
    // background bit is dropped.
    WORD under = 0;
    DWORD read = 0;
    if (ReadConsoleOutputAttribute(output, &under, 1, information.dwCursorPosition, &read) &&
        read == 1) {
        display.Size.Colours = ColourPair{static_cast<std::uint8_t>(under & 15),
                                          static_cast<std::uint8_t>((under >> 4) & 7)};
    }
    return true;
}

}  // namespace

void KeepDisplayHidden() {
    display.Hidden = true;
}

DisplaySize OpenDisplay() {
    if (display.Opened) return display.Size;
    display.Opened = true;
    win32::StartBreakWatch();
    display.Console = !display.Hidden && OpenTheConsole();
    return display.Size;
}

void DisplayClear(ColourPair colours) {
    if (!display.Console) return;
    display.PendingCount = 0;  // cells the clear covers anyway
    const WORD attributes = Attributes(colours);
    for (int row = 1; row <= display.Size.Rows; ++row) {
        DWORD done = 0;
        FillConsoleOutputCharacterW(display.Output, L' ', display.Size.Columns, BufferCell(1, row),
                                    &done);
        FillConsoleOutputAttribute(display.Output, attributes, display.Size.Columns,
                                   BufferCell(1, row), &done);
    }
}

void DisplayCell(std::uint8_t column, std::uint8_t row, std::uint8_t byte, ColourPair colours) {
    if (!display.Console) return;
    if (display.PendingCount > 0 &&
        (row != display.PendingRow || column != display.PendingColumn + display.PendingCount)) {
        SendPending();
    }
    if (display.PendingCount == 0) {
        display.PendingColumn = column;
        display.PendingRow = row;
    }
    CHAR_INFO& cell = display.Pending[display.PendingCount++];
    cell.Char.UnicodeChar = static_cast<wchar_t>(Cp437CodePoints[byte]);  // all in UTF-16's BMP
    cell.Attributes = Attributes(colours);
}

void DisplayScrollUp(ColourPair colours) {
    if (!display.Console) return;
    SendPending();
    // Rows 2 to the last move up to row 1, within the screen's rows only, whatever the
    // console's buffer holds around them; the bottom row is then blanked.
    const COORD topLeft = BufferCell(1, 1);
    const COORD bottomRight = BufferCell(display.Size.Columns, display.Size.Rows);
    const SMALL_RECT screen{topLeft.X, topLeft.Y, bottomRight.X, bottomRight.Y};
    const SMALL_RECT moved{topLeft.X, static_cast<SHORT>(topLeft.Y + 1), bottomRight.X,
                           bottomRight.Y};
    const WORD attributes = Attributes(colours);
    CHAR_INFO blank{};
    blank.Char.UnicodeChar = L' ';
    blank.Attributes = attributes;
    if (display.Size.Rows > 1) {
        ScrollConsoleScreenBufferW(display.Output, &moved, &screen, topLeft, &blank);
    }
    const COORD bottom = BufferCell(1, display.Size.Rows);
    DWORD done = 0;
    FillConsoleOutputCharacterW(display.Output, L' ', display.Size.Columns, bottom, &done);
    FillConsoleOutputAttribute(display.Output, attributes, display.Size.Columns, bottom, &done);
}

void DisplayCursor(std::uint8_t column, std::uint8_t row) {
    display.CursorWanted = true;
    display.WantedColumn = column;
    display.WantedRow = row;
}

void DisplayBell() {
    if (!display.Console) return;
    SendPending();
    DWORD written = 0;
    WriteConsoleW(display.Output, L"\a", 1, &written, nullptr);
}

void FlushDisplay() {
    if (!display.Console) return;
    SendPending();
    if (display.CursorWanted) {
        SetConsoleCursorPosition(display.Output,
                                 BufferCell(display.WantedColumn, display.WantedRow));
    }
}

void DiscardTypedKeys() {
    if (display.Console && display.Input != INVALID_HANDLE_VALUE) {
        FlushConsoleInputBuffer(display.Input);
    }
}

void CloseDisplay() {
    if (!display.Console) return;
    FlushDisplay();
    CloseHandle(display.Output);
    if (display.Input != INVALID_HANDLE_VALUE) CloseHandle(display.Input);
    display.Console = false;
}

}  // namespace platform
