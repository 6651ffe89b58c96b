// ExpandPath with C: as the current drive and WORK\SUB as its current directory.
#include "fileio/expand_path.h"

#include <gtest/gtest.h>

#include <string>

// Compares expanded paths with literal results, which depend on the current drive and directory
// that the test entry point sets before the tests run. Expansion works on the text: names that
// exist on no drive still expand, and no error is expected for odd input.
TEST(ExpandPath, MakesFullUpperCasePaths) {
    struct Case {
        std::string input, expected, comment;
    };
    // In "d:\x\.\y\..\z" the single dot vanishes and the double dot removes Y, which leaves
    // D:\X\Z.
    const Case cases[] = {
        {"a.txt", "C:\\WORK\\SUB\\A.TXT", "relative to the current directory"},
        {".\\SYSPATHS.CFG", "C:\\WORK\\SUB\\SYSPATHS.CFG", "dot dropped"},
        {"..\\b.txt", "C:\\WORK\\B.TXT", "dot-dot takes the component before it"},
        {"d:\\x\\.\\y\\..\\z", "D:\\X\\Z", "other drive, folded as text"},
        {"C:\\..", "C:\\", "dot-dot at the root stays at the root"},
        {"C:\\..\\..\\x", "C:\\X", "dot-dot at the root, twice"},
        {"c:\\dir\\", "C:\\DIR\\", "a trailing backslash stays"},
        {"C:x.txt", "C:\\WORK\\SUB\\X.TXT", "drive without root: its current directory"},
        {"", "C:\\WORK\\SUB\\", "empty: the current directory"},
        {"C:", "C:\\WORK\\SUB\\", "drive alone"},
        {"\\", "C:\\", "root of the current drive"},
        {"a\\\\b", "C:\\WORK\\SUB\\A\\\\B", "a doubled backslash stays"},
        {"a/b", "C:\\WORK\\SUB\\A/B", "a slash is an ordinary character"},
        {"q:x", "Q:\\X", "a drive with no current directory gives its root"},
        {"1:x", "1:\\X", "no check of the drive letter"},
        {"...\\x", "C:\\WORK\\SUB\\...\\X", "three dots are a name"},
        {"\xe9.txt", "C:\\WORK\\SUB\\\xe9.TXT", "bytes above 127 unchanged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.comment);
        EXPECT_EQ(ExpandPath(ShortText(c.input)).View(), c.expected);
    }
}

TEST(ExpandPath, AResultPast255KeepsItsFirst255) {
    // The directory in front takes 12 characters, so the full result would have 12 + 255 = 267,
    // and the last 12 letters are lost.
    const ShortText result = ExpandPath(ShortText(std::string(255, 'a')));
    EXPECT_EQ(result.Length(), 255u);
    EXPECT_EQ(result.View().substr(0, 12), "C:\\WORK\\SUB\\");
}
