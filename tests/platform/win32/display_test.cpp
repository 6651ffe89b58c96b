// The Windows display on a real console (wine's, in a pseudo-terminal of the test's own): cells
// with their glyphs and attributes, runs of cells, clearing, scrolling the screen's rows, the
// cursor, and the colours InitScreen takes from the cell under the cursor.
#include <gtest/gtest.h>

#include <string>

#include "platform/host_services.h"
#include "platform/win32/windows_api.h"

namespace {

// The console the program is given, and one display for the whole program, as in a run.
class DisplayTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        output_ =
            CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                        nullptr, OPEN_EXISTING, 0, nullptr);
        CONSOLE_SCREEN_BUFFER_INFO information{};
        if (!GetConsoleScreenBufferInfo(output_, &information)) {
            CloseHandle(output_);
            output_ = INVALID_HANDLE_VALUE;
            return;
        }
        window_ = information.srWindow;
        // Yellow on blue with the bright-background bit under the cursor: InitScreen's colours
        // are 14 on 1 once that bit is dropped.
        DWORD done = 0;
        FillConsoleOutputAttribute(output_, 0x9E, 1, information.dwCursorPosition, &done);
        size_ = platform::OpenDisplay(true);
    }

    void SetUp() override {
        if (output_ == INVALID_HANDLE_VALUE) GTEST_SKIP() << "no console to be had";
    }

    // The console's cell at the screen's column and row.
    static CHAR_INFO Cell(int column, int row) {
        CHAR_INFO cell{};
        SMALL_RECT region{static_cast<SHORT>(window_.Left + column - 1),
                          static_cast<SHORT>(window_.Top + row - 1),
                          static_cast<SHORT>(window_.Left + column - 1),
                          static_cast<SHORT>(window_.Top + row - 1)};
        ReadConsoleOutputW(output_, &cell, COORD{1, 1}, COORD{0, 0}, &region);
        return cell;
    }

    static void ExpectCell(int column, int row, wchar_t glyph, WORD attributes) {
        SCOPED_TRACE("column " + std::to_string(column) + ", row " + std::to_string(row));
        const CHAR_INFO cell = Cell(column, row);
        EXPECT_EQ(static_cast<int>(cell.Char.UnicodeChar), static_cast<int>(glyph));
        EXPECT_EQ(cell.Attributes & 0xFF, attributes);
    }

    // One cell, as a run of one.
    static void WriteCell(int column, int row, std::uint8_t byte, ColourPair colours) {
        const ScreenCell cell{byte, colours};
        platform::DisplayCells(static_cast<std::uint8_t>(column), static_cast<std::uint8_t>(row),
                               &cell, 1);
    }

    static inline HANDLE output_ = INVALID_HANDLE_VALUE;
    static inline SMALL_RECT window_{};
    static inline platform::DisplaySize size_{};
};

TEST_F(DisplayTest, TheSizeIsTheVisibleWindowAndTheColoursAreTheCellsUnderTheCursor) {
    EXPECT_EQ(size_.Columns, window_.Right - window_.Left + 1);
    EXPECT_EQ(size_.Rows, window_.Bottom - window_.Top + 1);
    EXPECT_EQ(size_.Colours, (ColourPair{14, 1}));
}

TEST_F(DisplayTest, CellsTakeTheirGlyphAndTheDosColoursAsAttributes) {
    platform::DisplayClear(ColourPair{7, 0});
    const ScreenCell run[] = {{'A', ColourPair{15, 1}},
                              {1, ColourPair{14, 4}},
                              {0xB0, ColourPair{0, 7}},
                              {0, ColourPair{7, 0}},
                              {0xFF, ColourPair{7, 0}}};
    platform::DisplayCells(1, 1, run, 5);
    WriteCell(10, 3, 0x7F, ColourPair{9, 2});  // away from the run before it
    platform::FlushDisplay();
    ExpectCell(1, 1, L'A', 0x1F);
    ExpectCell(2, 1, L'\x263A', 0x4E);
    ExpectCell(3, 1, L'\x2591', 0x70);
    ExpectCell(4, 1, L' ', 0x07);
    ExpectCell(5, 1, L' ', 0x07);
    ExpectCell(10, 3, L'\x2302', 0x29);
    ExpectCell(9, 3, L' ', 0x07);
}

TEST_F(DisplayTest, ClearingBlanksEveryCellInTheColoursGiven) {
    WriteCell(3, 2, 'x', ColourPair{15, 0});
    platform::FlushDisplay();
    platform::DisplayClear(ColourPair{14, 1});
    platform::FlushDisplay();
    for (const auto& [column, row] :
         {std::pair{1, 1}, std::pair{3, 2}, std::pair{int{size_.Columns}, int{size_.Rows}}}) {
        ExpectCell(column, row, L' ', 0x1E);
    }
}

TEST_F(DisplayTest, ScrollingMovesTheScreensRowsUpAndBlanksTheBottomOne) {
    platform::DisplayClear(ColourPair{7, 0});
    WriteCell(1, 1, 'T', ColourPair{7, 0});
    WriteCell(1, 2, 'S', ColourPair{12, 0});
    WriteCell(2, size_.Rows, 'B', ColourPair{7, 0});
    platform::DisplayScrollUp(ColourPair{0, 2});
    platform::FlushDisplay();
    ExpectCell(1, 1, L'S', 0x0C);
    ExpectCell(2, size_.Rows - 1, L'B', 0x07);
    ExpectCell(2, size_.Rows, L' ', 0x20);
    ExpectCell(size_.Columns, size_.Rows, L' ', 0x20);
}

TEST_F(DisplayTest, TheCursorGoesWhereItIsPut) {
    platform::DisplayCursor(3, 4);
    platform::FlushDisplay();
    CONSOLE_SCREEN_BUFFER_INFO information{};
    ASSERT_TRUE(GetConsoleScreenBufferInfo(output_, &information));
    EXPECT_EQ(information.dwCursorPosition.X, window_.Left + 2);
    EXPECT_EQ(information.dwCursorPosition.Y, window_.Top + 3);
}

}  // namespace
