// What a refresh sends the terminal: the cells that changed since the last one and the
// cursor, nothing for a text drawn again as it stands, and the picture always the model's.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "console/colour_table.h"
#include "console/colour_writer.h"
#include "console/screen_model.h"
#include "console/text_screen.h"
#include "tests/properties/capture_terminal.h"
#include "tests/properties/terminal_replay.h"

namespace {

class ScreenRefresh : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        setenv("TERM", "xterm", 1);
        setenv("LC_ALL", "C.UTF-8", 1);
        unsetenv("NO_COLOR");
        InitScreen();
        InitColourTable();
    }

    void SetUp() override {
        SetForeground(7);
        SetBackground(0);
        ClearScreen();
        replay_.Feed(properties::TakeTerminalOutput());
    }

    // The bytes sent since the last call, also fed to the replayed terminal.
    std::string Sent() {
        std::string bytes = properties::TakeTerminalOutput();
        EXPECT_TRUE(replay_.Feed(bytes)) << replay_.Error();
        return bytes;
    }

    // A row as the replayed terminal shows it.
    std::string ShownRow(int row) {
        std::string glyphs;
        for (int column = 1; column <= properties::CaptureColumns; ++column)
            glyphs += replay_.Cell(column, row).Glyph;
        return glyphs;
    }

    properties::TerminalReplay replay_{properties::CaptureColumns, properties::CaptureRows};
};

TEST_F(ScreenRefresh, ATextDrawnAgainAsItStandsSendsNothing) {
    WriteColourAt(2, 3, ColourCode('U') + "Files: 12");
    EXPECT_NE(Sent().find("Files: 12"), std::string::npos);
    WriteColourAt(2, 3, ColourCode('U') + "Files: 12");
    EXPECT_EQ(Sent(), "");
}

TEST_F(ScreenRefresh, OnlyTheCellsThatChangedAreSent) {
    WriteColourAt(2, 3, ColourCode('U') + "Files: 12");
    Sent();
    WriteColourAt(2, 3, ColourCode('U') + "Files: 13");
    const std::string sent = Sent();
    EXPECT_EQ(sent.find("Files"), std::string::npos) << sent;
    EXPECT_NE(sent.find('3'), std::string::npos) << sent;
    EXPECT_EQ(ShownRow(2), "  Files: 13            ");
}

TEST_F(ScreenRefresh, ACellInAnotherColourIsSentAgain) {
    WriteColourAt(1, 0, ColourCode('U') + "A");
    Sent();
    WriteColourAt(1, 0, ColourCode('2') + "A");
    EXPECT_NE(Sent().find('A'), std::string::npos);
    EXPECT_EQ(replay_.Cell(1, 1).Foreground, ColourTable['2'].Foreground);
}

// An erased cell keeps no foreground on a terminal, so a blank drawn on a cleared screen is
// not taken as shown already.
TEST_F(ScreenRefresh, ABlankDrawnOnAClearedCellIsSent) {
    WriteText(" ");
    EXPECT_NE(Sent().find(' '), std::string::npos);
    EXPECT_EQ(replay_.Cell(1, 1).Foreground, 7);
}

TEST_F(ScreenRefresh, TheCursorAloneIsSentWhenOnlyItMoves) {
    WriteText("AB");
    Sent();
    MoveCursor(5, 4);
    EXPECT_EQ(Sent(), "\x1b[4;5H");
    MoveCursor(5, 4);
    EXPECT_EQ(Sent(), "");
}

TEST_F(ScreenRefresh, ScrolledRowsKeepWhatTheyShow) {
    MoveCursor(1, static_cast<std::uint8_t>(properties::CaptureRows));
    WriteText("LAST");
    WriteLineEnd();
    Sent();
    // The text moved up a row with the scroll and is drawn there again as it stands.
    MoveCursor(1, static_cast<std::uint8_t>(properties::CaptureRows - 1));
    WriteText("LAST");
    EXPECT_EQ(Sent().find("LAST"), std::string::npos);
    EXPECT_EQ(ShownRow(properties::CaptureRows - 1).substr(0, 4), "LAST");
}

}  // namespace
