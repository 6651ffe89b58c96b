// Drives: DOSDRIVE_ mappings, the default C: and Z:, and the current drive and directory taken
// from the working directory.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/host_services.h"
#include "platform/posix/drives/drives.h"
#include "tests/platform/host_setup.h"
#include "tests/support/drive_setup.h"
#include "tests/support/temp_tree.h"

namespace {

using testing_support::DriveSetup;
using testing_support::DriveTree;
using testing_support::TempTree;

// "@" in a row stands for the temporary tree's root.
std::string InTree(const TempTree& tree, const std::string& text) {
    // Only a leading "@" is replaced: "@/c" becomes the root followed by "/c", while "", "c" and
    // "/" pass unchanged, as the rows on unusable and root mappings need.
    return text.rfind('@', 0) == 0 ? tree.Root() + text.substr(1) : text;
}

// Swaps separators only; dropping the leading one is left to the caller.
std::string DosForm(std::string text) {
    for (char& byte : text) byte = byte == '/' ? '\\' : byte;
    return text;
}

// Probes every drive number in rising order, taking a null folder as unmapped, so one string
// comparison checks both which letters are mapped and that no others are.
std::string MappedLetters() {
    std::string letters;
    for (std::uint8_t drive = 0; drive < platform::DriveCount; ++drive) {
        if (platform::DriveFolder(drive) != nullptr) letters += static_cast<char>('A' + drive);
    }
    return letters;
}

// The variables are the whole DOSDRIVE_ set of a row, and their values may use "@"; the working
// folder is always taken within the tree.
struct DriveRow {
    std::map<std::string, std::string> variables;
    std::string workingFolder;  // within the tree
    std::string mapped;         // every mapped letter, in order
    char currentDrive;
    std::string currentDirectory;  // "@" for the tree's root in DOS form, without leading '\'
    const char* comment;
};

// In the longest-prefix row the working folder is c/Bbs/Data. C: covers c and would leave
// Bbs\Data, D: covers c/Bbs and leaves Data, so D: becomes the current drive.
TEST(Drives, MappingsAndCurrentDriveFollowTheEnvironmentAndWorkingFolder) {
    TempTree tree;
    tree.MakeFolder("c/Bbs/Data");
    tree.MakeFolder("cc");
    tree.MakeFolder("z");
    tree.WriteFile("file.txt", "x");
    // Lets a row map C: through the link and work inside it; the current directory must still come
    // out as Bbs, with the real folder's spelling.
    ASSERT_EQ(symlink(tree.Path("c").c_str(), tree.Path("link-c").c_str()), 0);
    // The first character is the host root's '/', dropped because a current directory is reported
    // without a leading backslash.
    const std::string root = DosForm(tree.Root().substr(1));

    const DriveRow rows[] = {
        {{}, "c/Bbs", "C", 'C', root + "\\c\\Bbs", "no DOSDRIVE_: C: is the root, so no Z:"},
        {{{"DOSDRIVE_C", "@/c"}},
         "c/Bbs/Data",
         "CZ",
         'C',
         "Bbs\\Data",
         "C: mapped; Z: adds the root; spelled as on disk"},
        {{{"DOSDRIVE_C", "@/c"}}, "c", "CZ", 'C', "", "at the drive's own folder"},
        {{{"DOSDRIVE_C", "@/link-c"}},
         "link-c/Bbs",
         "CZ",
         'C',
         "Bbs",
         "links resolved on both sides"},
        {{{"DOSDRIVE_C", "@/c"}, {"DOSDRIVE_D", "@/c/Bbs"}},
         "c/Bbs/Data",
         "CDZ",
         'D',
         "Data",
         "the longest prefix wins"},
        {{{"DOSDRIVE_E", "@/c"}, {"DOSDRIVE_C", "@/c"}},
         "c/Bbs",
         "CEZ",
         'C',
         "Bbs",
         "a tie goes to the earlier letter"},
        {{{"DOSDRIVE_C", "@/c"}},
         "cc",
         "CZ",
         'Z',
         root + "\\cc",
         "prefixes count in whole components only"},
        {{{"DOSDRIVE_C", ""}}, "c", "Z", 'Z', root + "\\c", "empty: unmapped, default off"},
        {{{"DOSDRIVE_C", "c"}}, "c", "Z", 'Z', root + "\\c", "relative: unmapped, default off"},
        {{{"DOSDRIVE_C", "@/file.txt"}}, "c", "Z", 'Z', root + "\\c", "not a directory"},
        {{{"DOSDRIVE_C", "@/missing"}}, "c", "Z", 'Z', root + "\\c", "no such folder"},
        {{{"DOSDRIVE_c", "/"}},
         "c",
         "Z",
         'Z',
         root + "\\c",
         "a misspelt variable still turns the default off"},
        {{{"DOSDRIVE_C", "/"}}, "c", "C", 'C', root + "\\c", "C: maps the root: no Z:"},
        {{{"DOSDRIVE_C", "@/c"}, {"DOSDRIVE_Z", "@/z"}},
         "",
         "CZ",
         'C',
         "",
         "working folder on no drive: first mapped letter, at its root"},
        {{{"DOSDRIVE_D", "@/c"}, {"DOSDRIVE_Z", ""}},
         "",
         "D",
         'D',
         "",
         "DOSDRIVE_Z set, even unusable, keeps the root off Z:"},
    };
    for (const DriveRow& row : rows) {
        SCOPED_TRACE(row.comment);
        std::map<std::string, std::string> variables;
        for (const auto& [name, value] : row.variables) variables[name] = InTree(tree, value);
        // Lives for one pass of the loop, so each row begins with a setup of its own.
        const DriveSetup setup(variables, tree.Path(row.workingFolder));

        EXPECT_EQ(MappedLetters(), row.mapped);
        EXPECT_EQ(platform::CurrentDrive(), row.currentDrive - 'A');
        ShortText directory;
        // Drive numbers count from A as 0, hence the subtraction from the row's letter.
        EXPECT_TRUE(platform::CurrentDirectoryOf(static_cast<std::uint8_t>(row.currentDrive - 'A'),
                                                 directory));
        EXPECT_EQ(directory.View(), row.currentDirectory);
        for (std::uint8_t drive = 0; drive < platform::DriveCount; ++drive) {
            if (drive == row.currentDrive - 'A') continue;
            // A recognisable text, so that a call which returns true but writes nothing fails the
            // check for an empty directory below.
            ShortText other("not touched");
            const bool mapped = platform::DriveFolder(drive) != nullptr;
            // For drives other than the current one, success must match being mapped exactly: a
            // mapped drive answers with its root, an unmapped one refuses.
            EXPECT_EQ(platform::CurrentDirectoryOf(drive, other), mapped) << char('A' + drive);
            if (mapped) {
                EXPECT_EQ(other.View(), "") << "other drives stay at their root";
            }
        }
    }
}

// A relative folder is no mapping, yet setting the variable turns the default C: off, and the
// empty DOSDRIVE_Z keeps the root off Z:, so no letter is left.
TEST(Drives, NoDriveAtAllLeavesEveryDirectoryUnknown) {
    TempTree tree;
    const DriveSetup setup({{"DOSDRIVE_C", "relative"}, {"DOSDRIVE_Z", ""}}, tree.Root());
    EXPECT_EQ(MappedLetters(), "");
    ShortText directory;
    // A current drive number is still returned with nothing mapped; it is the directory lookup
    // that has to refuse.
    EXPECT_FALSE(platform::CurrentDirectoryOf(platform::CurrentDrive(), directory));
    std::uint8_t attributes = 0;
    // Even the bare root needs a mapped drive under it, so it fails with a path error, not a
    // missing file.
    EXPECT_EQ(platform::LookUpAttributes("\\", attributes), DosError::PathNotFound);
}

// Three names of 100 characters and two separators put the working folder 302 characters below C:.
// The drive is still recognised as C:, and only the text of its directory is refused.
TEST(Drives, CurrentDirectoryBeyondWhatDosCanSpellCannotBeHad) {
    DriveTree tree;
    const std::string deep =
        "c/" + std::string(100, 'a') + "/" + std::string(100, 'b') + "/" + std::string(100, 'c');
    tree.MakeFolder(deep);
    tree.MapDrive('C', "c");
    const DriveSetup setup(tree, deep);
    EXPECT_EQ(platform::CurrentDrive(), 2);
    ShortText directory;
    EXPECT_FALSE(platform::CurrentDirectoryOf(2, directory));
    // A relative name there is not found, as ExpandPath could not spell where it lies: the file
    // found is always the file opened. Names from the root still reach the working folder.
    tree.WriteFile(deep + "/here.txt", "deep");
    // The file does exist in the working folder, so error 3 comes from the directory that cannot
    // be spelled and not from a missing name.
    EXPECT_EQ(platform_testing::ReadDosFile("HERE.TXT"), "<error 3>");
    std::uint8_t attributes = 0;
    EXPECT_EQ(platform::LookUpAttributes("HERE.TXT", attributes), DosError::PathNotFound);
    // This path is 312 characters long and still opens, so the limit falls on the current
    // directory's text and not on a path given from the root.
    EXPECT_EQ(
        platform_testing::ReadDosFile("\\" + std::string(100, 'A') + "\\" + std::string(100, 'B') +
                                      "\\" + std::string(100, 'C') + "\\HERE.TXT"),
        "deep");
}

}  // namespace
