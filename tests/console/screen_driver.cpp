// A test program that draws scripted pictures through the real console and ends in a chosen
// way, so tests can compare a real terminal with the model and watch each kind of end.
//
//   screen_driver PICTURE ENDING [STATE_FOLDER]
//
// PICTURE: picture (every kind of write, wrap and bottom-right scroll), header (the program's
// three header lines), range (a status write with row 300).
// ENDING: normal, runerror (RunError 5), sleep and sleep-runerror (wait for a signal, the file
// STATE_FOLDER/release or 20 s, then end so), drawing (redraw a status line until a break or
// 20 s). STATE_FOLDER receives "model" (the model before the ending) and "pid".
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/colour_table.h"
#include "console/colour_writer.h"
#include "console/screen_model.h"
#include "console/text_screen.h"
#include "fileio/check_io.h"
#include "platform/host_services.h"

namespace {

std::string stateFolder;

ShortText Code(char code) {
    return ShortText(std::string_view("\x03", 1)) + code;
}

void DrawHeader() {
    WriteColourLn(Code('U') + "ZORBU v1.01 - FREEDL.TXT Generator for QARN");
    ShortText rule = Code('7');
    for (int i = 0; i < 43; ++i) rule += '~';
    WriteColourLn(rule);
    WriteColourLn(Code('U') + "    a screen driver for tests    ");
    MoveCursor(1, 7);
}

void DrawPicture() {
    const std::uint8_t columns = Screen().Columns;
    const std::uint8_t rows = Screen().Rows;
    ClearScreen();
    DrawHeader();
    WriteColourAt(5, 2, Code('U') + "Database" + Code('2') + ": " + Code('B') + "C:\\BBS\\X.DAT");
    WriteColourAt(6, 2, Code('U') + "Total Files" + Code('2') + ": " + Code('b') + "5");

    // Every byte the screen draws as a glyph, white on blue, wrapping over four rows.
    ShortText glyphs = Code('4');
    for (int byte = 0; byte < 256; ++byte) {
        if (byte == 3 || byte == 7 || byte == 8 || byte == 10 || byte == 13) continue;
        glyphs += static_cast<char>(byte);
    }
    WriteColourAt(9, 1, glyphs);

    // One cell per listed code, each in its own colours.
    ShortText palette;
    for (const char code :
         std::string_view("0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`%")) {
        palette += Code(code);
        palette += '#';
    }
    WriteColourAt(14, 1, palette);

    // A status line that runs past the last column.
    WriteColourAt(16, static_cast<std::int16_t>(columns - 4), Code('J') + "wrapped-text");
    WriteChar(7);

    MoveCursor(1, 19);
    WriteText("tab\tX\bY");
    MoveCursor(1, 20);
    WriteText("abcdef\rZ");

    // The bottom-right cell scrolls at once; the new line is blank in yellow on blue.
    SetForeground(14);
    SetBackground(1);
    MoveCursor(static_cast<std::uint8_t>(columns - 2), rows);
    WriteText("XYZ");
    SetForeground(15);
    SetBackground(4);
    MoveCursor(5, rows);
    WriteText("after");
    // A line feed whose new line takes colours no cell has been drawn in yet.
    SetBackground(2);
    WriteChar(10);
    MoveCursor(60, rows);
    WriteText("x");
    WriteColourLn(Code('B') + "end");
    MoveCursor(40, 12);
}

void DrawRange() {
    ClearScreen();
    WriteColourLn(Code('U') + "before");
    WriteColourAt(300, 2, Code('C') + "HIDDEN");
}

void WriteStateFile(const char* name, const std::string& content) {
    if (stateFolder.empty()) return;
    const std::string path = stateFolder + "/" + name;
    const std::string partial = path + ".part";
    FILE* file = std::fopen(partial.c_str(), "wb");
    if (file == nullptr) return;
    std::fwrite(content.data(), 1, content.size(), file);
    std::fclose(file);
    std::rename(partial.c_str(), path.c_str());  // readers never see half a file
}

// A line to the test's FIFO of notices, when it gives one (NOTICE), once a state file is whole.
void Notice(const char* name) {
    const char* notices = std::getenv("NOTICE");
    if (notices == nullptr || *notices == '\0') return;
    FILE* file = std::fopen(notices, "w");
    if (file == nullptr) return;
    std::fprintf(file, "%s\n", name);
    std::fclose(file);
}

// columns rows cursor-column cursor-row foreground background, then one line per row of
// cells, each cell as two hex digits of its byte and one each of its colours.
void WriteModel() {
    const ScreenModel& model = Screen();
    std::string text = std::to_string(model.Columns) + " " + std::to_string(model.Rows) + " " +
                       std::to_string(model.CursorColumn) + " " + std::to_string(model.CursorRow) +
                       " " + std::to_string(model.CurrentColours.Foreground) + " " +
                       std::to_string(model.CurrentColours.Background) + "\n";
    static constexpr char Hex[] = "0123456789abcdef";
    for (int row = 1; row <= model.Rows; ++row) {
        for (int column = 1; column <= model.Columns; ++column) {
            const ScreenCell& cell =
                model.Cell(static_cast<std::uint8_t>(column), static_cast<std::uint8_t>(row));
            text += Hex[cell.Byte >> 4];
            text += Hex[cell.Byte & 15];
            text += Hex[cell.Colours.Foreground & 15];
            text += Hex[cell.Colours.Background & 15];
        }
        text += '\n';
    }
    WriteStateFile("model", text);
}

bool Released() {
    return !stateFolder.empty() && access((stateFolder + "/release").c_str(), F_OK) == 0;
}

// Returns on the first signal caught (a break), on the release file, or after 20 s.
void Sleep() {
    for (int tick = 0; tick < 2000 && !platform::BreakRequested() && !Released(); ++tick) {
        const timespec interval{0, 10'000'000};
        nanosleep(&interval, nullptr);
    }
}

void KeepDrawing() {
    for (int count = 0; count < 1000; ++count) {
        WriteColourAt(22, 2, Code('E') + "drawing " + ShortText(std::to_string(count)));
        const timespec interval{0, 20'000'000};
        nanosleep(&interval, nullptr);
    }
}

}  // namespace

int main(int argc, char** argv) {
    platform::StartProcess();
    if (argc < 3) {
        std::fputs("usage: screen_driver PICTURE ENDING [STATE_FOLDER]\n", stderr);
        return 2;
    }
    const std::string picture = argv[1];
    const std::string ending = argv[2];
    if (argc > 3) stateFolder = argv[3];

    InitScreen();
    InitColourTable();
    if (picture == "picture") {
        DrawPicture();
    } else if (picture == "header") {
        ClearScreen();
        DrawHeader();
    } else if (picture == "range") {
        DrawRange();
    }
    WriteModel();
    WriteStateFile("pid", std::to_string(getpid()));
    Notice("pid");

    if (ending == "sleep" || ending == "sleep-runerror") Sleep();
    if (ending == "drawing") KeepDrawing();
    if (ending == "runerror" || ending == "sleep-runerror") RunError(DosError::AccessDenied);
    EndProgram(0);
}
