// The screen model: what each byte given to WriteChar leaves in the cells and the cursor,
// wrapping and scrolling, cursor moves off the screen, and clearing.
#include <string>
#include <vector>

#include "console/text_screen.h"
#include "tests/console/screen_fixture.h"

namespace {

// Sends bytes and cursor moves to the screen through the ScreenTest fixture, then compares cells,
// colours and cursor with fixed expectations. Positions count from 1 on a screen of 80 columns by
// 25 rows. Byte behaviour is held as table data: one loop places the cursor, writes the bytes and
// reads back the start row. Scrolling needs marks spread over the screen, so its fixture adds them
// after the shared set-up. Current colours apply to glyphs and blanked rows at the moment they are
// written, so the order of colour changes and writes matters.
struct WriteCase {
    const char* comment;
    int startColumn;
    int startRow;
    std::string bytes;
    int endColumn;
    int endRow;
    int checkColumn;  // where `drawn` is read from, on the start row
    std::string drawn;
};

// Some literals are split because a hex escape takes in following hex digits: "\x08C" would be one
// escape, not byte 8 and a C. Strings that contain \x00 need an explicit length, or they would end
// at the NUL.
const WriteCase WriteCases[] = {
    {"glyphs advance the cursor", 1, 1, "AB", 3, 1, 1, "AB "},
    {"7 rings and draws nothing", 5, 1, "\x07", 5, 1, 4, "   "},
    {"8 goes back without erasing", 1, 1, "AB\x08", 2, 1, 1, "AB "},
    {"8 then a glyph overwrites", 1, 1,
     "AB\x08"
     "C",
     3, 1, 1, "AC "},
    {"8 stops at column 1", 1, 1,
     "\x08\x08"
     "A",
     2, 1, 1, "A "},
    {"10 goes down and keeps the column", 3, 1, "A\n", 4, 2, 3, "A "},
    {"13 goes to column 1 of the row", 1, 1, "AB\rC", 2, 1, 1, "CB"},
    {"9 is one glyph, not expanded", 1, 1, "\tX", 3, 1, 1, "\tX "},
    {"other control bytes are glyphs", 1, 1, std::string("\x00\x01\x03\x0b\x0c\x1b", 6), 7, 1, 1,
     std::string("\x00\x01\x03\x0b\x0c\x1b ", 7)},
    {"bytes above 126 are glyphs", 1, 1, "\x7f\x80\xb0\xff", 5, 1, 1, "\x7f\x80\xb0\xff "},
    {"the last column moves on at once", 79, 3, "XY", 1, 4, 79, "XY"},
    {"writing goes on in the next row", 80, 3, "YZ", 2, 4, 80, "Y"},
    {"8 after the wrap stays in column 1", 80, 3, "Y\x08", 1, 4, 80, "Y"},
    {"10 in the last column keeps it", 80, 3, "\n", 80, 4, 80, " "},
};

class WriteCharTest : public ScreenTest {};

TEST_F(WriteCharTest, EachByteLeavesItsCellsAndCursor) {
    for (const WriteCase& c : WriteCases) {
        SCOPED_TRACE(c.comment);
        // The table runs inside one test, so the set-up is repeated for each row; expected blanks
        // such as the one in "AB " must not meet glyphs of an earlier row.
        SetUp();
        MoveCursor(static_cast<std::uint8_t>(c.startColumn), static_cast<std::uint8_t>(c.startRow));
        // A plain char may be signed, so \xff could be -1; the cast gives 255.
        for (const char byte : c.bytes) WriteChar(static_cast<std::uint8_t>(byte));
        EXPECT_EQ(Cursor(), std::make_pair(c.endColumn, c.endRow));
        // Reads the start row even when the cursor has left it: "XY" from column 79 of row 3 fills
        // 79 and 80, and the cursor is already at column 1 of row 4.
        EXPECT_EQ(RowBytes(c.startRow, c.checkColumn, static_cast<int>(c.drawn.size())), c.drawn);
    }
}

TEST_F(WriteCharTest, WrapContinuesOnTheNextRowInTheSameColours) {
    SetForeground(12);
    SetBackground(3);
    MoveCursor(79, 3);
    WriteText(Bytes("XYZ"));
    EXPECT_EQ(RowBytes(3, 79, 2), "XY");
    EXPECT_EQ(RowBytes(4, 1, 2), "Z ");
    EXPECT_EQ(ColoursAt(1, 4), (ColourPair{12, 3}));
    // The cell after Z was not written, so it still has the default 7 on 0.
    EXPECT_EQ(ColoursAt(2, 4), (ColourPair{7, 0}));
    EXPECT_EQ(Cursor(), std::make_pair(2, 4));
}

TEST_F(WriteCharTest, TheTextIsWrittenAsBytesWithoutColourCodes) {
    WriteText(
        Bytes("\x03"
              "A"));
    EXPECT_EQ(RowBytes(1, 1, 2),
              "\x03"
              "A");
    // The A stands in column 2 in default colours, which shows that byte 3 took a cell of its own
    // and did not act on the glyph after it.
    EXPECT_EQ(ColoursAt(2, 1), (ColourPair{7, 0}));
}

TEST_F(WriteCharTest, WriteLineEndGoesToColumnOneOfTheNextRow) {
    MoveCursor(30, 8);
    WriteLineEnd();
    EXPECT_EQ(Cursor(), std::make_pair(1, 9));
}

class ScrollTest : public ScreenTest {
  protected:
    // Marks on the top row, in the middle and on the bottom row.
    void SetUp() override {
        // The base set-up must come first, so that the marks land on a fresh screen. "bottom" ends
        // at column 6, well short of the cell that would scroll.
        ScreenTest::SetUp();
        MoveCursor(1, 1);
        WriteText(Bytes("top"));
        MoveCursor(5, 10);
        WriteText(Bytes("middle"));
        MoveCursor(1, 25);
        WriteText(Bytes("bottom"));
    }

    // Row 1 is blank because "top" has left the screen and the empty row 2 has taken its place;
    // the other marks go from 10 to 9 and from 25 to 24.
    void ExpectShiftedUpOne() {
        EXPECT_EQ(RowBytes(1, 1, 3), "   ");
        EXPECT_EQ(RowBytes(9, 5, 6), "middle");
        EXPECT_EQ(RowBytes(10, 5, 6), "      ");
        EXPECT_EQ(RowBytes(24, 1, 6), "bottom");
    }
};

TEST_F(ScrollTest, LineFeedOnTheBottomRowScrollsWithTheNewLineInCurrentColours) {
    SetForeground(2);
    SetBackground(4);
    MoveCursor(7, 25);
    WriteChar(10);
    ExpectShiftedUpOne();
    ExpectBlankRow(25, ColourPair{2, 4});
    EXPECT_EQ(Cursor(), std::make_pair(7, 25));
}

// Q is written at column 80 of row 25 and the scroll follows within the same call, so Q is found
// in row 24 with its own colours.
TEST_F(ScrollTest, TheBottomRightCellScrollsAtOnce) {
    SetForeground(14);
    SetBackground(1);
    MoveCursor(80, 25);
    WriteChar('Q');
    ExpectShiftedUpOne();
    EXPECT_EQ(RowBytes(24, 80, 1), "Q");
    EXPECT_EQ(ColoursAt(80, 24), (ColourPair{14, 1}));
    ExpectBlankRow(25, ColourPair{14, 1});
    EXPECT_EQ(Cursor(), std::make_pair(1, 25));
}

TEST_F(ScrollTest, ColoursChangedAfterTheScrollLeaveTheNewLineAsItWas) {
    SetBackground(5);
    MoveCursor(1, 25);
    WriteLineEnd();
    SetBackground(2);
    ExpectBlankRow(25, ColourPair{7, 5});
}

class MoveCursorTest : public ScreenTest {};

TEST_F(MoveCursorTest, AMoveOffTheScreenLeavesTheCursor) {
    const std::pair<int, int> offScreen[] = {{0, 5}, {81, 5}, {5, 0}, {5, 26}, {255, 255}, {0, 0}};
    for (const auto& [column, row] : offScreen) {
        SCOPED_TRACE(std::to_string(column) + "," + std::to_string(row));
        // Starts again from a known place, so a move that was wrongly accepted cannot hide behind
        // the next one. One bad coordinate is enough to refuse the whole move, as with 0,5.
        MoveCursor(10, 10);
        MoveCursor(static_cast<std::uint8_t>(column), static_cast<std::uint8_t>(row));
        EXPECT_EQ(Cursor(), std::make_pair(10, 10));
    }
    MoveCursor(80, 25);
    EXPECT_EQ(Cursor(), std::make_pair(80, 25));
    MoveCursor(1, 1);
    EXPECT_EQ(Cursor(), std::make_pair(1, 1));
}

class ClearScreenTest : public ScreenTest {};

TEST_F(ClearScreenTest, EveryCellBecomesBlankInCurrentColoursAndTheCursorGoesHome) {
    MoveCursor(40, 12);
    WriteText(Bytes("text"));
    SetForeground(14);
    SetBackground(2);
    ClearScreen();
    for (int row = 1; row <= 25; ++row) ExpectBlankRow(row, ColourPair{14, 2});
    EXPECT_EQ(Cursor(), std::make_pair(1, 1));
}

TEST_F(ClearScreenTest, ColoursOutsideThePaletteKeepTheirLowBits) {
    // The foreground keeps four bits and the background three: 0x1c becomes 12, and 0x0c becomes
    // 4.
    SetForeground(0x1c);
    SetBackground(0x0c);
    EXPECT_EQ(Screen().CurrentColours, (ColourPair{12, 4}));
}

}  // namespace
