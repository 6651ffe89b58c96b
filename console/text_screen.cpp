// TextScreen: each operation is a drawing step on the screen model, shown at once, and the
// write operations then act on a waiting break.
#include "console/text_screen.h"

#include "console/break_key.h"
#include "console/screen_model.h"
#include "fileio/check_io.h"
#include "platform/host_services.h"

namespace {

struct TextScreenState {
    bool Hidden = false;  // a run that only checks draws nothing
};

TextScreenState textScreen;

// Runs at every end of the run, once: a waiting break still counts, then the display is put
// back so everything drawn is shown before a stop line.
void EndScreen() {
    CheckBreak();
    ShowScreen();
    platform::CloseDisplay();
}

}  // namespace

void KeepScreenHidden() {
    textScreen.Hidden = true;
}

void InitScreen() {
    OpenScreenModel(!textScreen.Hidden);
    SetEndHook(EndScreen);
    // What a status row held back goes out at the first file operation once it is due, so a
    // long database never shows the previous one's name.
    SetFileOperationHook(ShowScreenWhenDue);
}

void ClearScreen() {
    ClearModel();
    ShowScreen();
}

void MoveCursor(std::uint8_t column, std::uint8_t row) {
    PlaceCursor(column, row);
    ShowScreen();
}

std::uint8_t CursorColumn() {
    return Screen().CursorColumn;
}
std::uint8_t CursorRow() {
    return Screen().CursorRow;
}

void SetForeground(std::uint8_t colour) {
    const ColourPair now = Screen().CurrentColours;
    SetCurrentColours(ColourPair{static_cast<std::uint8_t>(colour & 15), now.Background});
}

void SetBackground(std::uint8_t colour) {
    const ColourPair now = Screen().CurrentColours;
    SetCurrentColours(ColourPair{now.Foreground, static_cast<std::uint8_t>(colour & 7)});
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
