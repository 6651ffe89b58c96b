// The extra-names stage on the real binary: ZORBU.TXT contents and the FREEDL.TXT bytes
// they give.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/board_tree.h"
#include "tests/support/test_host.h"

using testing_support::BoardTree;
using testing_support::HostFileExists;
using testing_support::IsStopLine;
using testing_support::ListReplacedWhole;
using testing_support::ReadHostFile;

namespace {

// Repeats a to z up to the count asked for, so a shorter text is the start of a longer one.
// Letters(300) cut at 255 therefore equals Letters(255), whose last letter is 'u' (254 % 26 = 20).
std::string Letters(std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) text += static_cast<char>('a' + i % 26);
    return text;
}

// Moves only a to z, 32 places down ('a' 97 to 'A' 65), and leaves bytes above 127 alone whatever
// the locale.
std::string Upper(std::string text) {
    for (char& c : text) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
    return text;
}

// ZORBU.TXT in ListDir, no databases.
std::string ListFrom(const std::string& zorbuTxt) {
    BoardTree board;
    board.WriteStandardSysPaths();
    // Empty but present: it names no database, while a missing ZORBU.CFG would stop the run with
    // 2.
    board.WriteFile("bbs/zorbu.cfg", "");
    board.WriteFile("bbs/text/zorbu.txt", zorbuTxt);
    const auto result = board.Run();
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.standardOutput, "");
    return ReadHostFile(board.Path("bbs/text/FREEDL.TXT"));
}

}  // namespace

TEST(ExtraNames, CopiesEveryNameLineUpperCasedAndTrimmed) {
    struct Case {
        std::string zorbuTxt, expected, comment;
    };
    // The literal after \x1A is split because a hex escape takes in all hex digits that follow,
    // and the 'b' of b.zip is one.
    const Case cases[] = {
        {"readme.1st\r\n", "README.1ST\r\n", "upper case"},
        {"\r\n    \r\n a \r\n", " A\r\n", "blank lines passed over, leading space kept"},
        {"  readme.1st  \r\n", "  README.1ST\r\n", "leading spaces stay, trailing go"},
        {"\t\r\n", "\t\r\n", "a tab is not blank"},
        {"caf\xe9.zip\r\n", "CAF\xe9.ZIP\r\n", "bytes above 127 unchanged"},
        {Letters(300) + "\r\nnext\r\n", Upper(Letters(255)) + "\r\nNEXT\r\n", "cut at 255"},
        {"a.zip\r\n\x1A"
         "b.zip\r\n",
         "A.ZIP\r\n", "nothing after 26"},
        {"a.zip\nb.zip\n", "A.ZIP\r\nB.ZIP\r\n", "LF alone ends a line"},
        {"a.zip\r\nb.zip\nc.zip\rd.zip", "A.ZIP\r\nB.ZIP\r\nC.ZIP\r\nD.ZIP\r\n",
         "CR LF, LF and CR mixed"},
        {"a.zip\r\nlast.zip", "A.ZIP\r\nLAST.ZIP\r\n", "a last line without a line end"},
        {"a.zip\r\na.zip\r\n", "A.ZIP\r\nA.ZIP\r\n", "duplicates each time"},
        {"", "", "an empty file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.comment);
        EXPECT_EQ(ListFrom(c.zorbuTxt), c.expected);
    }
}

TEST(ExtraNames, TheCurrentDirectoryComesBeforeListDir) {
    BoardTree board;
    board.WriteStandardSysPaths();
    board.WriteFile("bbs/zorbu.cfg", "");
    board.WriteFile("bbs/zorbu.txt", "here.zip\r\n");
    board.WriteFile("bbs/text/zorbu.txt", "there.zip\r\n");
    // Run starts in bbs when no folder is given, which makes bbs/zorbu.txt the one in the current
    // directory.
    EXPECT_EQ(board.Run().exitStatus, 0);
    EXPECT_EQ(ReadHostFile(board.Path("bbs/text/FREEDL.TXT")), "HERE.ZIP\r\n");
}

TEST(ExtraNames, AFullDiskStopsWith101AndLeavesNoList) {
    BoardTree board;
    board.WriteStandardSysPaths();
    board.WriteFile("bbs/zorbu.cfg", "");
    std::string names;
    std::string expected;
    // Counting from 100 keeps the number at three digits, so each line has 13 bytes with its CR LF
    // and the forty make 520, well past the limit of 256.
    for (int i = 0; i < 40; ++i) {
        names += "name" + std::to_string(100 + i) + ".zip\r\n";
        expected += "NAME" + std::to_string(100 + i) + ".ZIP\r\n";
    }
    board.WriteFile("bbs/text/zorbu.txt", names);
    // A limit on file size stands in for the full disk: the write that passes 256 bytes fails.
    const auto result = board.Run(board.Environment(), "bbs", 256);
    // On POSIX, passing the limit raises SIGXFSZ, which by default ends the process; the run has
    // to outlive it to report 101.
    ASSERT_TRUE(result.exited) << "a file-size limit must not kill the run";
    EXPECT_EQ(result.exitStatus, 101);
    EXPECT_TRUE(IsStopLine(result.standardOutput, 101)) << result.standardOutput;
    const std::string list = board.Path("bbs/text/FREEDL.TXT");
    if (ListReplacedWhole()) {
        EXPECT_FALSE(HostFileExists(list));
    } else {
        // A list written in place keeps what fitted: 19 lines make 247 bytes, and the other 9 are
        // "NAME119.Z".
        EXPECT_EQ(ReadHostFile(list), expected.substr(0, 256));
    }
}
