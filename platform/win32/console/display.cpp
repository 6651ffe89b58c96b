// The display on Windows: the process's console (CONOUT$, whatever standard output is), its
// visible window written a run of cells at a time, with the console's own attributes, or an
// in-memory screen nobody sees when there is no console.
#include "platform/cp437_code_points.h"
#include "platform/host_services.h"
#include "platform/win32/console/break_events.h"
#include "platform/win32/windows_api.h"

namespace platform {

namespace {

struct DisplayState {
    bool Console = false;  // false: the in-memory screen, nothing is written
    HANDLE Output = INVALID_HANDLE_VALUE;
    HANDLE Input = INVALID_HANDLE_VALUE;
    DisplaySize Size;
    // The visible window's top left cell in the console's buffer: the screen's column 1, row 1.
    SHORT Left = 0;
    SHORT Top = 0;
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
    display.Size.Columns = CappedSide(window.Right - window.Left + 1);
    display.Size.Rows = CappedSide(window.Bottom - window.Top + 1);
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

DisplaySize OpenDisplay(bool shown) {
    win32::StartBreakWatch();
    display.Console = shown && OpenTheConsole();
    return display.Size;
}

void DisplayClear(ColourPair colours) {
    if (!display.Console) return;
    const WORD attributes = Attributes(colours);
    for (int row = 1; row <= display.Size.Rows; ++row) {
        DWORD done = 0;
        FillConsoleOutputCharacterW(display.Output, L' ', display.Size.Columns, BufferCell(1, row),
                                    &done);
        FillConsoleOutputAttribute(display.Output, attributes, display.Size.Columns,
                                   BufferCell(1, row), &done);
    }
}

void DisplayCells(std::uint8_t column, std::uint8_t row, const ScreenCell* cells,
                  std::uint8_t count) {
    if (!display.Console || count == 0) return;
    CHAR_INFO written[MaxDisplaySide];
    for (int i = 0; i < count; ++i) {
        // Code page 437 lies wholly in UTF-16's basic plane.
        written[i].Char.UnicodeChar = static_cast<wchar_t>(Cp437CodePoints[cells[i].Byte]);
        written[i].Attributes = Attributes(cells[i].Colours);
    }
    const COORD at = BufferCell(column, row);
    SMALL_RECT region{at.X, at.Y, static_cast<SHORT>(at.X + count - 1), at.Y};
    WriteConsoleOutputW(display.Output, written, COORD{static_cast<SHORT>(count), 1}, COORD{0, 0},
                        &region);
}

void DisplayScrollUp(ColourPair colours) {
    if (!display.Console) return;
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
    if (!display.Console) return;
    SetConsoleCursorPosition(display.Output, BufferCell(column, row));
}

void DisplayBell() {
    if (!display.Console) return;
    DWORD written = 0;
    WriteConsoleW(display.Output, L"\a", 1, &written, nullptr);
}

// Every call above writes to the console at once: nothing is held.
void FlushDisplay() {}

std::uint64_t PacingMilliseconds() {
    return GetTickCount64();
}

void DiscardTypedKeys() {
    if (display.Console && display.Input != INVALID_HANDLE_VALUE) {
        FlushConsoleInputBuffer(display.Input);
    }
}

void CloseDisplay() {
    if (!display.Console) return;
    CloseHandle(display.Output);
    if (display.Input != INVALID_HANDLE_VALUE) CloseHandle(display.Input);
    display.Console = false;
}

}  // namespace platform
