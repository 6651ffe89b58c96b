// The display on POSIX: the controlling terminal driven with ECMA-48 sequences, or an
// in-memory screen nobody sees when there is no terminal (or TERM is unset or "dumb").

#include <cstring>
#include <string_view>

#include "platform/host_services.h"
#include "platform/posix/posix_calls.h"
#include "platform/posix/terminal/break_signals.h"
#include "platform/posix/terminal/cp437_glyphs.h"
#include "platform/posix/terminal/terminal.h"
#include "platform/posix/terminal/terminal_environment.h"

namespace platform {

namespace {

constexpr std::string_view ColourReset = "\x1b[0m";
// The cursor is saved and put back around the scroll-region reset, which homes it.
constexpr std::string_view RegionReset =
    "\x1b"
    "7"
    "\x1b[r"
    "\x1b"
    "8";

// DOS colour number to the ECMA-48 colour index: the PC's bits are blue, green, red; the
// terminal's are red, green, blue.
constexpr int AnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

struct DisplayState {
    bool Terminal = false;  // false: the in-memory screen, nothing is sent
    posix::TerminalEnvironment Environment;
    DisplaySize Size;

    // What the terminal is known to be doing, so that a sequence it would not change is not
    // sent. After a glyph in the last column (the deferred wrap) or a glyph outside ASCII
    // (whose width the terminal may see otherwise) the cursor is unknown and the next use
    // places it explicitly.
    bool CursorKnown = false;
    int TerminalColumn = 0;
    int TerminalRow = 0;
    bool ColoursKnown = false;
    ColourPair TerminalColours;

    // Fixed: an operation that fills it is sent in more than one write.
    char Buffer[16384];
    std::size_t Used = 0;
};

DisplayState display;

void SendBuffer() {
    posix::WriteTerminal(display.Buffer, display.Used);
    display.Used = 0;
}

void Append(const char* bytes, std::size_t count) {
    if (display.Used + count > sizeof display.Buffer) SendBuffer();
    std::memcpy(display.Buffer + display.Used, bytes, count);
    display.Used += count;
}

void Append(const char* text) {
    Append(text, std::strlen(text));
}

void AppendNumber(int value) {
    char digits[4];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0 && count < 4);
    char ordered[4];
    for (int i = 0; i < count; ++i) ordered[i] = digits[count - 1 - i];
    Append(ordered, static_cast<std::size_t>(count));
}

void PlaceTerminalCursor(int column, int row) {
    if (display.CursorKnown && display.TerminalColumn == column && display.TerminalRow == row)
        return;
    Append("\x1b[");
    AppendNumber(row);
    Append(";");
    AppendNumber(column);
    Append("H");
    display.CursorKnown = true;
    display.TerminalColumn = column;
    display.TerminalRow = row;
}

void UseColours(ColourPair colours) {
    if (!display.Environment.Colour) return;
    if (display.ColoursKnown && display.TerminalColours == colours) return;
    const int foreground = colours.Foreground & 15;
    Append("\x1b[0;");
    AppendNumber((foreground < 8 ? 30 : 90) + AnsiColour[foreground & 7]);
    Append(";");
    AppendNumber(40 + AnsiColour[colours.Background & 7]);
    Append("m");
    display.ColoursKnown = true;
    display.TerminalColours = colours;
}

// Returns whether the glyph went out as a single ASCII byte, one column wide on every terminal.
bool AppendGlyph(std::uint8_t byte) {
    if (display.Environment.Utf8) {
        const std::string_view glyph = posix::Cp437Utf8(byte);
        Append(glyph.data(), glyph.size());
        return glyph.size() == 1;
    }
    const char shown = byte >= 32 && byte <= 126 ? static_cast<char>(byte) : '?';
    Append(&shown, 1);
    return true;
}

}  // namespace

DisplaySize OpenDisplay(bool shown) {
    posix::StartBreakWatch();
    display.Environment = posix::ReadTerminalEnvironment();
    if (!shown || !display.Environment.SmartTerminal || !posix::EverySignalWatched() ||
        !posix::OpenTerminal()) {
        return display.Size;
    }
    display.Terminal = true;

    const posix::TerminalSize reported = posix::QueryTerminalSize();
    const bool known = reported.Columns > 0 && reported.Rows > 0;
    if (known) {
        display.Size.Columns = CappedSide(reported.Columns);
        display.Size.Rows = CappedSide(reported.Rows);
    }
    // A scroll region keeps a line feed on the model's bottom row scrolling the model's rows
    // when the terminal has more (or does not say how many it has).
    const bool region = !known || reported.Rows > MaxDisplaySide;
    char reset[32];
    std::size_t length = 0;
    const auto addReset = [&](std::string_view part) {
        length += part.copy(reset + length, sizeof reset - length);
    };
    if (display.Environment.Colour) addReset(ColourReset);
    if (region) {
        addReset(RegionReset);
        Append(
            "\x1b"
            "7"
            "\x1b[1;");
        AppendNumber(display.Size.Rows);
        Append(
            "r"
            "\x1b"
            "8");
    }
    posix::SetTerminalReset(std::string_view(reset, length));
    return display.Size;
}

void DisplayClear(ColourPair colours) {
    if (!display.Terminal) return;
    UseColours(colours);
    Append("\x1b[2J");
}

void DisplayCells(std::uint8_t column, std::uint8_t row, const ScreenCell* cells,
                  std::uint8_t count) {
    if (!display.Terminal) return;
    for (int at = column; at < column + count; ++at) {
        const ScreenCell& cell = cells[at - column];
        PlaceTerminalCursor(at, row);
        UseColours(cell.Colours);
        const bool narrow = AppendGlyph(cell.Byte);
        display.CursorKnown = narrow && at < display.Size.Columns;
        display.TerminalColumn = at + 1;
    }
}

void DisplayScrollUp(ColourPair colours) {
    if (!display.Terminal) return;
    // From column 1 of the bottom row: no deferred wrap can add a line of its own.
    display.CursorKnown = false;
    PlaceTerminalCursor(1, display.Size.Rows);
    Append("\n");
    UseColours(colours);
    Append("\x1b[2K");
}

void DisplayCursor(std::uint8_t column, std::uint8_t row) {
    if (!display.Terminal) return;
    PlaceTerminalCursor(column, row);
}

void DisplayBell() {
    if (!display.Terminal) return;
    Append("\a");
}

void FlushDisplay() {
    if (!display.Terminal) return;
    if (display.Used > 0) SendBuffer();
}

std::uint64_t PacingMilliseconds() {
    // A clock that cannot be read stays at 0: the rows then wait for the end to be drawn.
    timespec now{};
#if defined(CLOCK_MONOTONIC_COARSE)
    // The kernel's tick, read without asking the clock hardware.
    if (posix::SystemClockTime(CLOCK_MONOTONIC_COARSE, &now) != 0) now = timespec{};
#else
    if (posix::SystemClockTime(CLOCK_MONOTONIC, &now) != 0) now = timespec{};
#endif
    return static_cast<std::uint64_t>(now.tv_sec) * 1000u +
           static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
}

void DiscardTypedKeys() {
    if (display.Terminal) posix::DiscardTerminalInput();
}

void CloseDisplay() {
    if (!display.Terminal) return;
    FlushDisplay();
    posix::CloseTerminal();
    display.Terminal = false;
}

}  // namespace platform
