// The shared text helpers, by table.
#include "common/text_helpers.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

// Checks the helpers that change case, trim, cut, fill and format text, mostly at their edges:
// empty input, the full 255 characters, zero bytes and the limits of a 32-bit number. Inputs
// holding a zero byte are built with an explicit length, as a plain literal would end there.
TEST(UpperCase, ChangesOnlyAToZ) {
    const ShortText text(std::string_view("az AZ {`@[ \xE4\xFF\x01 09", 17));
    EXPECT_EQ(UpperCase(text), std::string_view("AZ AZ {`@[ \xE4\xFF\x01 09", 17));
}

TEST(TrimRight, RemovesOnlyTrailingSpaces) {
    struct Case {
        std::string input, expected, comment;
    };
    const Case cases[] = {
        {"", "", "empty"},
        {"   ", "", "spaces only"},
        {std::string(255, ' '), "", "255 spaces"},
        {"  a b  ", "  a b", "leading spaces stay"},
        {"a\t", "a\t", "a tab stays"},
        {std::string("a\0", 2), std::string("a\0", 2), "a zero byte stays"},
        {std::string("a\0 ", 3), std::string("a\0", 2), "spaces behind a zero byte go"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.comment);
        EXPECT_EQ(TrimRight(ShortText(c.input)).View(), c.expected);
    }
}

TEST(FieldText, KeepsEveryByteOfTheField) {
    const FixedField<5> field{{'a', '\0', ' ', 'b', ' '}};
    // The zero byte does not end the text and the trailing space is not trimmed: all five bytes
    // come back.
    EXPECT_EQ(FieldText(field).View(), std::string_view("a\0 b ", 5));
}

TEST(LeftAndReplicate, CountsFromZero) {
    EXPECT_EQ(LeftText("hello", 0), "");
    EXPECT_EQ(LeftText("hello", 3), "hel");
    // A count beyond the text's length gives the whole text, with no filling.
    EXPECT_EQ(LeftText("hi", 200), "hi");
    EXPECT_EQ(Replicate(0, ' '), "");
    EXPECT_EQ(Replicate(3, '~'), "~~~");
    EXPECT_EQ(Replicate(255, ' ').Length(), 255u);
}

TEST(LongToText, DecimalWithSignAndNoFilling) {
    EXPECT_EQ(LongToText(0), "0");
    EXPECT_EQ(LongToText(5), "5");
    EXPECT_EQ(LongToText(1000000), "1000000");
    EXPECT_EQ(LongToText(-42), "-42");
    EXPECT_EQ(LongToText(INT32_MAX), "2147483647");
    // The lowest value has no positive counterpart in 32 bits, so a conversion that negates first
    // would overflow on it.
    EXPECT_EQ(LongToText(INT32_MIN), "-2147483648");
}
