// ShortText keeps at most 255 characters through every assignment and concatenation.
#include "common/short_text.h"

#include <gtest/gtest.h>

#include <string>

// Pins the 255-character limit where text is assigned or appended, and that the excess is dropped
// without an error. The later tests cover content that C string handling would cut and a text
// appended to itself.
TEST(ShortText, AssignmentKeepsTheFirst255Characters) {
    const std::string longText(300, 'x');
    const ShortText text(longText);
    EXPECT_EQ(text.Length(), 255u);
    EXPECT_EQ(text.View(), longText.substr(0, 255));
}

TEST(ShortText, ConcatenationStopsAt255) {
    ShortText text(std::string(250, 'a'));
    text += "bcdefghij";
    EXPECT_EQ(text.Length(), 255u);
    // 250 characters plus 9 would make 259, so the last four, "ghij", are dropped.
    EXPECT_EQ(text.View().substr(250), "bcdef");
    text += 'z';
    EXPECT_EQ(text.Length(), 255u);
    EXPECT_EQ(text[254], 'f');
}

TEST(ShortText, HoldsZeroBytesAndHighBytes) {
    const ShortText text(std::string_view("A\0\xE9", 3));
    EXPECT_EQ(text.Length(), 3u);
    EXPECT_EQ(text.View(), std::string_view("A\0\xE9", 3));
}

TEST(ShortText, SelfConcatenationIsSafe) {
    ShortText text("abc");
    // Source and destination are one object here, so appending must not read characters it has
    // just added.
    text += text;
    EXPECT_EQ(text, "abcabc");
}
