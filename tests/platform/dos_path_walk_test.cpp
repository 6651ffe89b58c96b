// The DOS path walk: drive letters, separators, "." and "..", names matched without regard to
// the case of a to z, invalid names, and where a path fails with 2 or with 3.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <optional>
#include <string>

#include "platform/host_services.h"
#include "tests/platform/host_setup.h"
#include "tests/support/temp_tree.h"

namespace {

using platform_testing::DriveSetup;
using platform_testing::ErrorText;
using platform_testing::ReadDosFile;
using testing_support::TempTree;

// Host files are laid out in a temporary tree, and DOS paths are then sent at them in two ways: by
// opening and reading, and by asking for attributes. One table drives both, so that the two agree
// on which file a path names and on the error when it names none. A second table adds links, a
// FIFO and a read-only file, for attributes alone. The fixture sets up the drives and working
// folder before each test, and slashes are turned round where a host path has to be typed as a DOS
// one.
std::string DosForm(std::string text) {
    for (char& byte : text) byte = byte == '/' ? '\\' : byte;
    return text;
}

// C: and D: in a temporary tree, host names in lower case unless a case says otherwise, and
// the working folder at C:\BBS. Z: maps the host root, as no drive does.
class DosPathWalk : public testing::Test {
  protected:
    // The files come first and the drives last, because the mapped folders and the working folder
    // have to exist by the time the setup names them.
    DosPathWalk() {
        tree.WriteFile("c/bbs/data/games.dat", "games");
        tree.WriteFile("c/bbs/data/wild*.dat", "a host name DOS cannot spell");
        // Two names that differ only in case need a host file system that tells them apart; each
        // file holds its own name, so the bytes read show which was chosen.
        tree.WriteFile("c/mix/Readme.txt", "Readme.txt");
        tree.WriteFile("c/mix/readme.txt", "readme.txt");
        tree.WriteFile("c/odd/a{b}.txt", "braces");
        tree.WriteFile("c/odd/caf\xC3\xA9.txt", "cafe");
        tree.WriteFile("c/long/" + std::string(71, 'x'), "the first 79 characters");
        tree.WriteFile("c/long/" + std::string(82, 'x'), "the whole name");
        tree.WriteFile("d/other.txt", "other");
        setup.emplace(std::map<std::string, std::string>{{"DOSDRIVE_C", tree.Path("c")},
                                                         {"DOSDRIVE_D", tree.Path("d")}},
                      tree.Path("c/bbs"));
    }

    // Declared before the setup so that it is destroyed after it, while the setup can still count
    // on the folders being there.
    TempTree tree;
    // Optional because it can be built only once the constructor's body has written the files.
    std::optional<DriveSetup> setup;
};

struct WalkRow {
    std::string path;
    std::string expected;  // the file's bytes, or "<error N>"
    const char* comment;
};

// A missing last component gives 2; a missing earlier one, an unmapped drive or an invalid name
// gives 3. In C:\..\C\BBS\DATA\GAMES.DAT the ".." stays at the drive's folder, so the walk looks
// for a C inside it, finds none and ends with 3.
TEST_F(DosPathWalk, PathsOpenTheFilesTheyNameOrFailWithTheirNumber) {
    const std::string ninety = R"(C:\LONG\)" + std::string(82, 'X');
    // Confirms the length that the 90-character row depends on.
    ASSERT_EQ(ninety.size(), 90u);
    const WalkRow rows[] = {
        {R"(C:\BBS\DATA\GAMES.DAT)", "games", "upper case finds lower-case host names"},
        {R"(c:\Bbs\dAta\Games.Dat)", "games", "any case, the drive letter too"},
        {R"(C:/BBS/DATA/GAMES.DAT)", "games", "'/' separates as '\\' does"},
        {R"(C:\\BBS\\\DATA\GAMES.DAT)", "games", "doubled separators passed over"},
        {R"(C:\..\..\BBS\.\DATA\..\DATA\GAMES.DAT)", "games", ".. at the root stays there"},
        {R"(C:\..\C\BBS\DATA\GAMES.DAT)", "<error 3>", "never above the drive's folder"},
        {R"(DATA\GAMES.DAT)", "games", "relative to the current directory"},
        {R"(..\BBS\DATA\GAMES.DAT)", "games", ".. leaves the current directory"},
        {R"(C:DATA\GAMES.DAT)", "games", "drive given, path relative"},
        {R"(\BBS\DATA\GAMES.DAT)", "games", "root of the current drive"},
        {R"(D:\OTHER.TXT)", "other", "another drive"},
        {R"(d:other.txt)", "other", "another drive's current directory is its root"},
        {"Z:" + DosForm(tree.Path("d/OTHER.TXT")), "other", "Z: is the host root"},
        {R"(C:\MIX\readme.txt)", "readme.txt", "exact spelling wins"},
        {R"(C:\MIX\Readme.txt)", "Readme.txt", "exact spelling wins"},
        {R"(C:\MIX\README.TXT)", "Readme.txt", "else the first match in byte order"},
        {R"(C:\ODD\A{B}.TXT)", "braces", "only a to z change case"},
        {R"(C:\ODD\A[B].TXT)", "<error 2>", "'[' is not '{' in another case"},
        {"C:\\ODD\\CAF\xC3\xA9.TXT", "cafe", "bytes above 127 match exactly"},
        {"C:\\ODD\\CAF\xC3\x89.TXT", "<error 2>", "and only exactly"},
        {ninety, "the whole name", "a 90-character path opens the file it names"},
        {std::string("C:\\BBS\\DATA\\GAMES.DAT\0*?", 24), "games", "the path ends at NUL"},
        {R"(E:\GAMES.DAT)", "<error 3>", "unmapped drive"},
        {R"(C:\BBS\NOPE\GAMES.DAT)", "<error 3>", "missing middle component"},
        {R"(C:\NOPE\DATA\GAMES.DAT)", "<error 3>", "missing first component"},
        {R"(C:\BBS\DATA\NOPE.DAT)", "<error 2>", "missing last component"},
        {R"(C:\BBS\DATA\GAMES.DAT\X)", "<error 3>", "a file used as a directory"},
        {R"(C:\BBS\DATA\WILD*.DAT)", "<error 3>", "'*' is no DOS name, though the host has one"},
        {R"(C:\BBS\DATA\GAMES?.DAT)", "<error 3>", "'?'"},
        {R"(C:\BBS\DA"TA\GAMES.DAT)", "<error 3>", "'\"'"},
        {R"(C:\BBS\DATA\<GAMES>.DAT)", "<error 3>", "'<' and '>'"},
        {R"(C:\BBS\DATA\GAMES.DAT|)", "<error 3>", "'|'"},
        {"C:\\BBS\\DATA\\GAMES\x01.DAT", "<error 3>", "a control byte"},
        {R"(C:\BBS\DATA\GAMES.DAT:X)", "<error 3>", "':' other than after the drive letter"},
        {R"(1:\BBS\DATA\GAMES.DAT)", "<error 3>", "':' after no drive letter"},
        {R"(C:\BBS\DATA)", "<error 5>", "a directory does not open"},
    };
    for (const WalkRow& row : rows) {
        SCOPED_TRACE(row.comment);
        EXPECT_EQ(ReadDosFile(row.path), row.expected) << row.path;
        // Starts at a value no row expects, so a lookup that reports success without storing
        // anything is caught.
        std::uint8_t attributes = 0xFF;
        const DosError error = platform::LookUpAttributes(row.path, attributes);
        // Error 5 belongs to opening a directory; looking up its attributes succeeds, so this row
        // is the one where the two calls differ.
        if (row.expected == "<error 5>") {
            EXPECT_EQ(error, DosError::None);
        } else if (row.expected.rfind("<error", 0) == 0) {
            // The error is put into the same "<error N>" form as the table, so one expected text
            // serves both calls.
            EXPECT_EQ(ErrorText(error), row.expected) << "attributes agree with the open";
        } else {
            EXPECT_EQ(error, DosError::None);
            EXPECT_EQ(attributes, 0) << "a writable file has no attribute";
        }
    }
}

// The attributes count only where "ok" is expected; the 0 in the failing rows is never compared.
struct AttributeRow {
    std::string path;
    std::string expected;  // "ok" or "<error N>"
    std::uint8_t attributes;
    const char* comment;
};

// The working folder is C:\BBS, so the rows without a drive or a leading backslash name entries
// made right here.
TEST_F(DosPathWalk, AttributesTellDirectoriesReadOnlyFilesAndMissingOnes) {
    tree.WriteFile("c/bbs/locked.dat", "locked");
    tree.MakeReadOnly("c/bbs/locked.dat");
    // Opening a FIFO to read normally waits for a writer, and there is none, so the lookup has to
    // learn of it without such an open.
    ASSERT_EQ(mkfifo(tree.Path("c/bbs/pipe").c_str(), 0644), 0);
    // A link's relative target is resolved from the link's own folder, so "data" means c/bbs/data.
    ASSERT_EQ(symlink("data", tree.Path("c/bbs/datalink").c_str()), 0);
    ASSERT_EQ(symlink("nowhere", tree.Path("c/bbs/dangling").c_str()), 0);
    // A link can be made before its target exists, which allows this pair to point at each other.
    // Following either one never arrives, and the host's failure has to come out as 2 for the last
    // component and 3 for an earlier one.
    ASSERT_EQ(symlink("loop2", tree.Path("c/bbs/loop1").c_str()), 0);
    ASSERT_EQ(symlink("loop1", tree.Path("c/bbs/loop2").c_str()), 0);
    const AttributeRow rows[] = {
        {R"(C:\BBS\DATA)", "ok", platform::AttrDirectory, "a host directory"},
        {R"(C:\)", "ok", platform::AttrDirectory, "the drive's folder"},
        {R"(C:)", "ok", platform::AttrDirectory, "the current directory"},
        {R"(C:\BBS\DATALINK)", "ok", platform::AttrDirectory, "a link to a directory"},
        {R"(C:\BBS\DATALINK\GAMES.DAT)", "ok", 0, "a link as a directory component"},
        {R"(LOCKED.DAT)", "ok", platform::AttrReadOnly, "no write bit: read-only"},
        {R"(PIPE)", "ok", 0, "a FIFO is found"},
        {R"(DANGLING)", "<error 2>", 0, "a dangling link is missing"},
        {R"(LOOP1)", "<error 2>", 0, "a loop of links is missing"},
        {R"(LOOP1\GAMES.DAT)", "<error 3>", 0, "a loop in the directory part"},
        {R"(DANGLING\GAMES.DAT)", "<error 3>", 0, "a dangling link in the directory part"},
    };
    for (const AttributeRow& row : rows) {
        SCOPED_TRACE(row.comment);
        std::uint8_t attributes = 0xFF;
        EXPECT_EQ(ErrorText(platform::LookUpAttributes(row.path, attributes)), row.expected);
        if (row.expected == "ok") {
            EXPECT_EQ(attributes, row.attributes);
        }
    }
}

}  // namespace
