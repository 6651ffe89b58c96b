// The colour-code writers: what a code selects and that it is never drawn, the resets to 7 on
// 0, WriteColourAt's placement and return, the range stop with 201, the check after each
// write, and the break's "^C".
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "console/colour_writer.h"
#include "console/screen_model.h"
#include "console/text_screen.h"
#include "fileio/check_io.h"
#include "tests/console/screen_fixture.h"

namespace {

// Drives the colour writers against the in-memory screen and reads back bytes, colours and cursor;
// the cases that end the program run in a child process, judged by exit status and standard error.
// Byte 3 makes the next byte a colour code, which selects a table entry and is not drawn.
// MoveCursor, ColoursAt and Cursor take or give column before row, but WriteColourAt and RowBytes
// take the row first, so 5, 2 means different cells in the two groups.
struct CodeCase {
    const char* comment;
    std::string text;
    std::string drawn;                // from column 1 of row 1
    std::vector<ColourPair> colours;  // one per drawn byte
    ColourPair after;                 // CurrentColours when WriteColour returns
};

// The literals are split after \x03 wherever the next character is a hex digit: "\x037" would be
// read as one escape, not as byte 3 followed by 7.
const CodeCase CodeCases[] = {
    {"U, 7, 2 and B as the header uses them",
     "\x03UA\x03"
     "7B\x03"
     "2C\x03"
     "BD",
     "ABCD",
     {{15, 0}, {9, 0}, {14, 0}, {13, 0}},
     {13, 0}},
    {"b selects what B selects",
     "\x03"
     "bX",
     "X",
     {{13, 0}},
     {13, 0}},
    {"a selects what A selects",
     "\x03"
     "aX",
     "X",
     {{2, 0}},
     {2, 0}},
    {"z selects what Z selects", "\x03zX", "X", {{15, 3}}, {15, 3}},
    {"` is not a letter: its own entry", "\x03`X", "X", {{13, 0}}, {13, 0}},
    {"{ is not a letter: its own entry, unlisted", "\x03{X", "X", {{15, 0}}, {15, 0}},
    {"~ has no entry: white on black", "\x03~X", "X", {{15, 0}}, {15, 0}},
    {"200 has no entry: white on black", "\x03\xc8X", "X", {{15, 0}}, {15, 0}},
    {"225 is not upper-cased", "\x03\xe1X", "X", {{15, 0}}, {15, 0}},
    {"the second of two codes decides",
     "\x03"
     "A\x03"
     "BX",
     "X",
     {{13, 0}},
     {13, 0}},
    {"byte 3 as the code character",
     "\x03\x03"
     "A",
     "A",
     {{0, 4}},
     {0, 4}},
    {"% draws black on black", "\x03%X", "X", {{0, 0}}, {0, 0}},
    {"a space as the code character is not drawn", "\x03 X", "X", {{4, 3}}, {4, 3}},
    {"13 as the code character moves nothing", "\x03\rX", "X", {{0, 0}}, {0, 0}},
    {"10 as the code character moves nothing", "\x03\nX", "X", {{0, 0}}, {0, 0}},
    {"a final byte 3 draws nothing", "AB\x03", "AB ", {{7, 0}, {7, 0}, {7, 0}}, {7, 0}},
    {"the empty text", "", " ", {{7, 0}}, {7, 0}},
};

class WriteColourTest : public ScreenTest {};

TEST_F(WriteColourTest, CodesSelectColoursAndAreNeverDrawn) {
    for (const CodeCase& c : CodeCases) {
        SCOPED_TRACE(c.comment);
        // Called again for each case, so that no drawing, colour or cursor position carries over
        // from the case before.
        SetUp();
        WriteColour(Bytes(c.text));
        EXPECT_EQ(RowBytes(1, 1, static_cast<int>(c.drawn.size())), c.drawn);
        for (std::size_t i = 0; i < c.colours.size(); ++i) {
            SCOPED_TRACE("column " + std::to_string(i + 1));
            EXPECT_EQ(ColoursAt(static_cast<int>(i) + 1, 1), c.colours[i]);
        }
        EXPECT_EQ(Screen().CurrentColours, c.after);
        // Trailing blanks in drawn only show that nothing more was written, so they do not count.
        // "AB " gives 2 and a cursor in column 3; for " " the search returns npos, which wraps to
        // 0 when 1 is added, leaving column 1.
        const int drawnBytes = static_cast<int>(c.drawn.find_last_not_of(' ') + 1);
        EXPECT_EQ(Cursor(), std::make_pair(drawnBytes + 1, 1));
    }
}

TEST_F(WriteColourTest, AFullTextOf255BytesIsWrittenToItsLastByte) {
    const ShortText text(std::string(254, 'x') + "Z");
    ASSERT_EQ(text.Length(), 255u);
    WriteColourLn(text);
    // Of the 255 bytes, 240 fill rows 1 to 3. The other 15, fourteen x and the Z, stand in row 4,
    // and the line end then moves to row 5.
    EXPECT_EQ(RowBytes(3), std::string(80, 'x'));
    EXPECT_EQ(RowBytes(4, 1, 16), std::string(14, 'x') + "Z ");
    EXPECT_EQ(Cursor(), std::make_pair(1, 5));
}

TEST_F(WriteColourTest, WriteColourLnEndsTheLineInSevenOnZero) {
    WriteColourLn(
        Bytes("\x03"
              "CAB"));
    EXPECT_EQ(ColoursAt(1, 1), (ColourPair{15, 4}));
    EXPECT_EQ(Screen().CurrentColours, (ColourPair{7, 0}));
    EXPECT_EQ(Cursor(), std::make_pair(1, 2));
    // A byte written afterwards shows that the reset colours are really used for drawing, not just
    // stored.
    WriteText(Bytes("p"));
    EXPECT_EQ(ColoursAt(1, 2), (ColourPair{7, 0}));

    WriteColourLn(Bytes(""));
    EXPECT_EQ(Cursor(), std::make_pair(1, 3));
    EXPECT_EQ(RowBytes(2, 1, 2), "p ");
}

TEST_F(WriteColourTest, AScrollingLineEndBringsInSevenOnZero) {
    MoveCursor(1, 25);
    WriteColourLn(
        Bytes("\x03"
              "CAB"));
    EXPECT_EQ(RowBytes(24, 1, 2), "AB");
    EXPECT_EQ(ColoursAt(1, 24), (ColourPair{15, 4}));
    // The new bottom row is blank in 7 on 0 rather than white on red, so the reset must come
    // before the line end scrolls.
    ExpectBlankRow(25, ColourPair{7, 0});
    EXPECT_EQ(Cursor(), std::make_pair(1, 25));
}

// Parks the cursor at column 1 of row 7, away from the cells most tests write to, so that a cursor
// not put back is noticed.
class WriteColourAtTest : public ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        MoveCursor(1, 7);
    }
};

TEST_F(WriteColourAtTest, WritesFromTheCellAndPutsTheCursorBack) {
    WriteColourAt(5, 2,
                  Bytes("\x03UDatabase\x03"
                        "2: \x03"
                        "Bx"));
    // Column 1 stays blank, "Database" takes columns 2 to 9, the colon and space 10 and 11, and x
    // column 12; the colours are sampled in each of the three stretches.
    EXPECT_EQ(RowBytes(5, 1, 13), " Database: x ");
    EXPECT_EQ(ColoursAt(2, 5), (ColourPair{15, 0}));
    EXPECT_EQ(ColoursAt(10, 5), (ColourPair{14, 0}));
    EXPECT_EQ(ColoursAt(12, 5), (ColourPair{13, 0}));
    EXPECT_EQ(Cursor(), std::make_pair(1, 7));
    EXPECT_EQ(Screen().CurrentColours, (ColourPair{7, 0}));

    WriteColourAt(6, 2, Bytes(""));
    EXPECT_EQ(RowBytes(6), std::string(80, ' '));
    EXPECT_EQ(Cursor(), std::make_pair(1, 7));
}

TEST_F(WriteColourAtTest, A13GoesToColumnOneOfTheRowNotTheColumnAsked) {
    WriteColourAt(5, 10, Bytes("ABC\rD"));
    // ABC fills columns 10 to 12; the 13 then returns to column 1, where D lands.
    EXPECT_EQ(RowBytes(5, 1, 13), "D        ABC ");
    EXPECT_EQ(Cursor(), std::make_pair(1, 7));
}

TEST_F(WriteColourAtTest, ATextPastTheLastColumnGoesOnInTheNextRow) {
    WriteColourAt(5, 78, Bytes("ABCDE"));
    EXPECT_EQ(RowBytes(5, 78, 3), "ABC");
    EXPECT_EQ(RowBytes(6, 1, 3), "DE ");
    EXPECT_EQ(Cursor(), std::make_pair(1, 7));
}

TEST_F(WriteColourAtTest, AScrollDoesNotCorrectTheCellTheCursorGoesBackTo) {
    MoveCursor(3, 7);
    WriteText(Bytes("mark"));
    MoveCursor(3, 7);
    WriteColourAt(25, 80,
                  Bytes("\x03"
                        "CQ"));
    EXPECT_EQ(RowBytes(24, 80, 1), "Q");
    EXPECT_EQ(ColoursAt(80, 24), (ColourPair{15, 4}));
    // Q in the last cell wraps and scrolls at once, so it ends in row 24. The new row is white on
    // red because the colours are reset only after the text is written.
    ExpectBlankRow(25, ColourPair{15, 4});
    EXPECT_EQ(RowBytes(6, 3, 4), "mark");
    // The mark moved up to row 6 with the scroll, but the cursor returns to the position saved
    // before it, row 7.
    EXPECT_EQ(Cursor(), std::make_pair(3, 7));
}

TEST_F(WriteColourAtTest, AnOffScreenCellWritesAtTheCursorAndStillReturns) {
    // These values fit a byte but lie outside the 25 rows or 80 columns: the move is ignored and
    // the text lands where the cursor already is.
    const std::pair<int, int> offScreen[] = {{0, 2}, {26, 2}, {255, 2}, {5, 0}, {5, 81}, {5, 255}};
    for (const auto& [row, column] : offScreen) {
        SCOPED_TRACE("row " + std::to_string(row) + " column " + std::to_string(column));
        SetUp();
        MoveCursor(4, 9);
        WriteColourAt(static_cast<std::int16_t>(row), static_cast<std::int16_t>(column),
                      Bytes("AB"));
        EXPECT_EQ(RowBytes(9, 4, 3), "AB ");
        EXPECT_EQ(Cursor(), std::make_pair(4, 9));
    }
}

// The stop line goes to standard output; the death test reads standard error, so the child
// sends one to the other.
void StdoutToStderr() {
    dup2(2, 1);
}

std::string SiteFilePart(const char* file) {
    // Only the part naming the file is kept, so 0 will do for the other number. The patterns leave
    // the digits after the colon open and need no change when the check moves within its file.
    return std::string(FormatCheckSite(CheckSite{file, 0}).text, 4);
}

using WriteColourAtDeathTest = WriteColourAtTest;

TEST_F(WriteColourAtDeathTest, ARowOrColumnOutsideTheBytesStopsWith201) {
    const std::string stop = "^Runtime error 201 at " +
                             SiteFilePart(ZORBU_SOURCE_ROOT "console/colour_writer.cpp") +
                             ":[0-9A-F]{4}\\.\r\nzorbu: error 201 \\(range check\\)\n$";
    // The first values beyond 0 to 255 on either side, then the two ends of the 16-bit range.
    // Since 255 itself is accepted above, the stop begins exactly at 256.
    const std::pair<int, int> outside[] = {{-1, 2}, {256, 2}, {5, -1}, {5, 256}, {-32768, 32767}};
    for (const auto& [row, column] : outside) {
        SCOPED_TRACE("row " + std::to_string(row) + " column " + std::to_string(column));
        EXPECT_EXIT(
            {
                StdoutToStderr();
                WriteColourAt(static_cast<std::int16_t>(row), static_cast<std::int16_t>(column),
                              Bytes("AB"));
            },
            ::testing::ExitedWithCode(201), stop);
    }
}

// The console checks IoStatus after each byte and line end it writes, as after a file
// operation: a failure no caller checked stops the run there, at the console's own site.
using ScreenWriteDeathTest = WriteColourTest;

TEST_F(ScreenWriteDeathTest, AnUncheckedFailureStopsAtTheNextByteOrLineEnd) {
    const std::string stop = "^Runtime error 100 at " +
                             SiteFilePart(ZORBU_SOURCE_ROOT "console/colour_writer.cpp") +
                             ":[0-9A-F]{4}\\.\r\nzorbu: error 100 \\(";
    EXPECT_EXIT(
        {
            StdoutToStderr();
            IoStatus = DosError::DiskReadError;
            WriteColour(
                Bytes("\x03\x42"
                      "A"));
        },
        ::testing::ExitedWithCode(100), stop);
    // With an empty text no byte is written, so the check after the line end is the one that
    // stops.
    EXPECT_EXIT(
        {
            StdoutToStderr();
            IoStatus = DosError::DiskReadError;
            WriteColourLn(Bytes(""));
        },
        ::testing::ExitedWithCode(100), stop);
}

// Shows where the break left the model, in place of the screen's own end hook.
void PrintRowOneAndCursor() {
    std::fprintf(stderr, "[%s] %d,%d", ScreenTest::RowBytes(1, 1, 8).c_str(), CursorColumn(),
                 CursorRow());
}

using BreakDeathTest = ScreenTest;

TEST_F(BreakDeathTest, ABreakIsActedOnRightAfterTheNextByteOfAColourText) {
    EXPECT_EXIT(
        {
            SetEndHook(PrintRowOneAndCursor);
            raise(SIGINT);
            WriteColourLn(
                Bytes("\x03UAB\x03"
                      "BCD"));
        },
        ::testing::ExitedWithCode(255), "^\\[A\\^C     \\] 1,2$");
}

TEST_F(BreakDeathTest, ABreakIsActedOnAfterAWholePlainText) {
    EXPECT_EXIT(
        {
            SetEndHook(PrintRowOneAndCursor);
            raise(SIGINT);
            WriteText(Bytes("AB"));
        },
        ::testing::ExitedWithCode(255), "^\\[AB\\^C    \\] 1,2$");
}

// A waiting break outranks the ending asked for: error 5 and status 0 both become 255, and the
// empty pattern shows that the stop line is left out.
TEST_F(BreakDeathTest, ABreakWaitingAtTheEndTurnsAnyEndInto255WithoutAStopLine) {
    EXPECT_EXIT(
        {
            StdoutToStderr();
            raise(SIGINT);
            RunError(DosError::AccessDenied);
        },
        ::testing::ExitedWithCode(255), "^$");
    EXPECT_EXIT(
        {
            raise(SIGINT);
            EndProgram(0);
        },
        ::testing::ExitedWithCode(255), "^$");
}

// The counterpart without a signal: the error number is the exit status, padded to three digits in
// the first line but not in the second, and a normal end prints nothing.
TEST_F(BreakDeathTest, WithoutABreakTheEndsKeepTheirStatusAndStopLine) {
    EXPECT_EXIT(
        {
            StdoutToStderr();
            RunError(DosError::AccessDenied);
        },
        ::testing::ExitedWithCode(5),
        "^Runtime error 005 at [0-9A-F]{4}:[0-9A-F]{4}\\.\r\nzorbu: error 5 \\(access "
        "denied\\)\n$");
    EXPECT_EXIT(EndProgram(0), ::testing::ExitedWithCode(0), "^$");
}

}  // namespace
