// The DOS path parser alone: drive, current directory, separators, "." and "..", trailing dots
// and blanks, and the names DOS cannot spell; no host call is made.
#include "platform/dos_path.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::CurrentDirectory;
using platform::DosPath;

// "C|a|b" for drive C and components a and b; "invalid" or "too deep" for a refused path.
std::string Parsed(std::string_view text, CurrentDirectory current = {"bbs/data", true}) {
    DosPath path;
    // Drives are counted from A as 0, so 2 makes C the current drive; a letter in the text
    // overrides it, as "D|x" in the table shows.
    platform::ParseDosPath(text, 2, current, path);
    // The verdict comes before the drive and components, which are only spelled out for a path
    // that was accepted.
    if (path.verdict == DosPath::Verdict::InvalidName) return "invalid";
    if (path.verdict == DosPath::Verdict::DirectoryTooDeep) return "too deep";
    std::string result(1, static_cast<char>('A' + path.drive));
    // The bar goes in front of each component, so a path with none, such as C:\, gives just "C".
    for (std::size_t i = 0; i < path.Count(); ++i) result += "|" + std::string(path.Component(i));
    return result;
}

// The path is held as a std::string so that a row can carry a NUL inside it: the row of 6 bytes is
// C, colon, backslash, A, NUL and '*', and the '*' after the NUL must not make it invalid.
struct ParseRow {
    std::string text;
    std::string expected;
    const char* comment;
};

// The default current directory is in lower case and the typed names mostly in upper case, so the
// result shows where each component came from. For ..\..\..\X the first two steps remove data and
// bbs, the third finds nothing left to remove, and X lands at the root.
TEST(DosPathParser, ATableOfPaths) {
    const ParseRow rows[] = {
        {R"(C:\BBS\DATA\GAMES.DAT)", "C|BBS|DATA|GAMES.DAT", "absolute"},
        {R"(d:\x)", "D|x", "a lower-case drive letter"},
        {R"(C:/BBS//DATA\\\X)", "C|BBS|DATA|X", "both separators, doubled ones passed over"},
        {R"(GAMES.DAT)", "C|bbs|data|GAMES.DAT", "relative: the current directory in front"},
        {R"(C:GAMES.DAT)", "C|bbs|data|GAMES.DAT", "drive given, path relative"},
        {R"(\GAMES.DAT)", "C|GAMES.DAT", "the root of the current drive"},
        {R"(..\..\..\X)", "C|X", ".. at the root stays there"},
        {R"(C:\A\.\B\..\C)", "C|A|C", ". dropped, .. takes the one before"},
        {R"(C:\)", "C", "the drive's folder"},
        {R"(C:)", "C|bbs|data", "the current directory"},
        {R"(C:\BBS.\DATA)", "C|BBS|DATA", "a trailing dot dropped"},
        {R"(C:\BBS \DATA)", "C|BBS|DATA", "a trailing blank dropped"},
        {R"(C:\LIST\FREEDL.TXT. .)", "C|LIST|FREEDL.TXT", "dots and blanks, mixed"},
        {R"(C:\ A\B)", "C| A|B", "leading blanks stay"},
        {R"(C:\...\X)", "invalid", "only dots, neither . nor .."},
        {R"(C:\ \X)", "invalid", "only a blank"},
        {R"(C:\. .\X)", "invalid", "dots and blanks only"},
        {R"(C:\A*\X)", "invalid", "*"},
        {R"(C:\A\B?)", "invalid", "?"},
        {R"(C:\A"B)", "invalid", "\""},
        {"C:\\A\x1F", "invalid", "a control byte"},
        {R"(C:\A:B)", "invalid", "':' past the drive"},
        {R"(1:\A)", "invalid", "':' after no letter"},
        {std::string("C:\\A\0*", 6), "C|A", "the path ends at NUL"},
        {"C:\\CAF\xC3\xA9", "C|CAF\xC3\xA9", "bytes above 127 kept"},
    };
    for (const ParseRow& row : rows) {
        SCOPED_TRACE(row.comment);
        EXPECT_EQ(Parsed(row.text), row.expected) << row.text;
    }
}

// These rows replace the default current directory. Its components are copied as they stand, while
// typed ones lose trailing dots and blanks. A false second field refuses relative names only.
TEST(DosPathParser, TheCurrentDirectoryIsTakenAsTheDiskSpellsIt) {
    EXPECT_EQ(Parsed("X", {"dir.", true}), "C|dir.|X") << "a host name keeps its dot";
    EXPECT_EQ(Parsed("X", {"", true}), "C|X");
    EXPECT_EQ(Parsed("X", {"a/b", false}), "too deep")
        << "a directory DOS cannot spell takes no relative name";
    EXPECT_EQ(Parsed(R"(\X)", {"a/b", false}), "C|X") << "from the root it does not matter";
    EXPECT_EQ(Parsed(R"(D:X)", {"", true}), "D|X");
    // Only '/' splits the current directory unless a third field names another separator, so a\b
    // stays one component here and BBS\DATA becomes two in the next case.
    EXPECT_EQ(Parsed("X", {"a\\b/c", true}), "C|a\\b|c|X") << "a POSIX name may hold a backslash";
    EXPECT_EQ(Parsed("X", {"BBS\\DATA", true, '\\'}), "C|BBS|DATA|X")
        << "a host that separates with backslashes";
}

}  // namespace
