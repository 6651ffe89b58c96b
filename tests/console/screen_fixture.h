// A cleared 80 x 25 model in 7 on 0 for each test, and the ways the tests read it back:
// bytes of a row, a cell's colours, the cursor.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "common/colour_pair.h"
#include "console/screen_model.h"
#include "console/text_screen.h"

class ScreenTest : public ::testing::Test {
  public:
    void SetUp() override {
        SetForeground(7);
        SetBackground(0);
        ClearScreen();
        ASSERT_EQ(Screen().Columns, 80);
        ASSERT_EQ(Screen().Rows, 25);
    }

    static ShortText Bytes(std::string_view bytes) { return ShortText(bytes); }

    // count bytes of a row from a column, as drawn.
    static std::string RowBytes(int row, int column = 1, int count = 80) {
        std::string bytes;
        for (int c = column; c < column + count; ++c)
            bytes += static_cast<char>(
                Screen().Cell(static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(row)).Byte);
        return bytes;
    }

    static ColourPair ColoursAt(int column, int row) {
        return Screen()
            .Cell(static_cast<std::uint8_t>(column), static_cast<std::uint8_t>(row))
            .Colours;
    }

    static std::pair<int, int> Cursor() { return {CursorColumn(), CursorRow()}; }

    // Every cell of the row blank in the colours.
    static void ExpectBlankRow(int row, ColourPair colours) {
        for (int column = 1; column <= Screen().Columns; ++column) {
            SCOPED_TRACE("column " + std::to_string(column) + " row " + std::to_string(row));
            EXPECT_EQ(RowBytes(row, column, 1), " ");
            EXPECT_EQ(ColoursAt(column, row), colours);
        }
    }
};

inline std::ostream& operator<<(std::ostream& out, const ColourPair& colours) {
    return out << int{colours.Foreground} << " on " << int{colours.Background};
}
