// The path resolver: drive letters, separators, "." and "..", names matched without regard to
// the case of a to z, invalid names, and where a path fails with 2 or with 3.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <optional>
#include <string>

#include "platform/host_services.h"
#include "platform/posix/paths/path_resolver.h"
#include "tests/platform/host_setup.h"
#include "tests/support/drive_setup.h"

namespace {

using platform_testing::ErrorText;
using platform_testing::ReadDosFile;
using testing_support::DriveSetup;
using testing_support::DriveTree;

// Only '/' changes, so a host path can follow "Z:" in DOS form: "/tmp/t/d/OTHER.TXT" becomes
// "\tmp\t\d\OTHER.TXT". The text comes by value and the caller's string stays as it was.
std::string DosForm(std::string text) {
    for (char& byte : text) byte = byte == '/' ? '\\' : byte;
    return text;
}

// C: and D: in a temporary tree, host names in lower case unless a case says otherwise, and
// the working folder at C:\BBS. Z: maps the host root, as no drive does.
class PathResolver : public testing::Test {
  protected:
    // The files are written and both drives mapped before setup_ is built, because DriveSetup is
    // handed the tree as it then stands, with c/bbs as the working folder. Each test gets a tree
    // of its own and may add to it.
    PathResolver() {
        tree_.WriteFile("c/bbs/data/games.dat", "games");
        // This file really exists on the host, so error 3 for WILD*.DAT can only come from the
        // check of the name; a plain miss of the last component would give 2.
        tree_.WriteFile("c/bbs/data/wild*.dat", "a host name DOS cannot spell");
        // These two names differ only in case, so the host file system must tell cases apart. Each
        // file holds its own name, which lets a row show which of them was opened.
        tree_.WriteFile("c/mix/Readme.txt", "Readme.txt");
        tree_.WriteFile("c/mix/readme.txt", "readme.txt");
        tree_.WriteFile("c/odd/a{b}.txt", "braces");
        tree_.WriteFile("c/odd/caf\xC3\xA9.txt", "cafe");
        // A decoy: "C:\LONG\" is 8 characters, and 8 + 71 = 79. A resolver that cut the
        // 90-character path at 79 would open this file and give the wrong text instead of an
        // error.
        tree_.WriteFile("c/long/" + std::string(71, 'x'), "the first 79 characters");
        tree_.WriteFile("c/long/" + std::string(82, 'x'), "the whole name");
        tree_.WriteFile("d/other.txt", "other");
        tree_.MapDrive('C', "c");
        tree_.MapDrive('D', "d");
        setup_.emplace(tree_, "c/bbs");
    }

    DriveTree tree_;
    // Optional, because it can only be built once the tree is filled. Declared after tree_, it is
    // destroyed first, while the tree is still there.
    std::optional<DriveSetup> setup_;
};

struct WalkRow {
    std::string path;
    std::string expected;  // the file's bytes, or "<error N>"
    const char* comment;
};

TEST_F(PathResolver, PathsOpenTheFilesTheyNameOrFailWithTheirNumber) {
    // 8 characters of drive and folder and 82 of name make 90. The X's are upper case, so the long
    // name also goes through the match without regard to case.
    const std::string ninety = R"(C:\LONG\)" + std::string(82, 'X');
    ASSERT_EQ(ninety.size(), 90u);
    // The rows fix the rule for the numbers: 2 when only the last component is missing, 3 when the
    // trouble is earlier, in the drive or in the form of a name. The row with "\0*?" gives its
    // length, 21 + 3 = 24, since a string built from the bare literal would stop at the NUL and
    // test nothing.
    const WalkRow rows[] = {
        {R"(C:\BBS\DATA\GAMES.DAT)", "games", "upper case finds lower-case host names"},
        {R"(c:\Bbs\dAta\Games.Dat)", "games", "any case, the drive letter too"},
        {R"(C:/BBS/DATA/GAMES.DAT)", "games", "'/' separates as '\\' does"},
        {R"(C:\\BBS\\\DATA\GAMES.DAT)", "games", "doubled separators passed over"},
        {R"(C:\..\..\BBS\.\DATA\..\DATA\GAMES.DAT)", "games", ".. at the root stays there"},
        {R"(C:\..\C\BBS\DATA\GAMES.DAT)", "<error 3>", "never above the drive's folder"},
        {R"(C:\BBS.\DATA\GAMES.DAT)", "games", "a trailing dot dropped, as DOS drops it"},
        {R"(C:\BBS \DATA\GAMES.DAT. )", "games", "trailing blanks and dots dropped"},
        {R"(C:\BBS\...\GAMES.DAT)", "<error 3>", "a name of dots only"},
        {R"(DATA\GAMES.DAT)", "games", "relative to the current directory"},
        {R"(..\BBS\DATA\GAMES.DAT)", "games", ".. leaves the current directory"},
        {R"(C:DATA\GAMES.DAT)", "games", "drive given, path relative"},
        {R"(\BBS\DATA\GAMES.DAT)", "games", "root of the current drive"},
        {R"(D:\OTHER.TXT)", "other", "another drive"},
        {R"(d:other.txt)", "other", "another drive's current directory is its root"},
        {"Z:" + DosForm(tree_.Path("d/OTHER.TXT")), "other", "Z: is the host root"},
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
        // ReadDosFile gives the bytes or the error as one string, so a single comparison covers
        // both kinds of row.
        EXPECT_EQ(ReadDosFile(row.path), row.expected) << row.path;
        // Starts at a value no row expects, so the check for 0 below also shows that the lookup
        // wrote its result.
        std::uint8_t attributes = 0xFF;
        const DosError error = platform::LookUpAttributes(row.path, attributes);
        // This case must come before the prefix test, which "<error 5>" would match as well. A
        // directory refuses to open, yet its attributes can be looked up without error.
        if (row.expected == "<error 5>") {
            // rfind from position 0 can match only at the start, so this asks whether the text
            // begins with "<error".
            EXPECT_EQ(error, DosError::None);
        } else if (row.expected.rfind("<error", 0) == 0) {
            EXPECT_EQ(ErrorText(error), row.expected) << "attributes agree with the open";
        } else {
            EXPECT_EQ(error, DosError::None);
            EXPECT_EQ(attributes, 0) << "a writable file has no attribute";
        }
    }
}

struct AttributeRow {
    std::string path;
    std::string expected;  // "ok" or "<error N>"
    // Compared only in rows that expect "ok"; the 0 in the error rows is a filler.
    std::uint8_t attributes;
    const char* comment;
};

// Adds links, a FIFO and a read-only file to the fixture's tree. The rows without a drive depend
// on the working folder being C:\BBS.
TEST_F(PathResolver, AttributesTellDirectoriesReadOnlyFilesAndMissingOnes) {
    tree_.WriteFile("c/bbs/locked.dat", "locked");
    tree_.MakeReadOnly("c/bbs/locked.dat");
    // Opening a FIFO to read normally waits for a writer, so a lookup that opened the entry to
    // examine it would hang here.
    ASSERT_EQ(mkfifo(tree_.Path("c/bbs/pipe").c_str(), 0644), 0);
    // A relative link target counts from the folder that holds the link, so this one leads to
    // c/bbs/data.
    ASSERT_EQ(symlink("data", tree_.Path("c/bbs/datalink").c_str()), 0);
    ASSERT_EQ(symlink("nowhere", tree_.Path("c/bbs/dangling").c_str()), 0);
    // loop1 and loop2 point at each other, so following either never ends at a file. The rows
    // expect the same numbers as for a missing name: 2 as the last component, 3 in the directory
    // part.
    ASSERT_EQ(symlink("loop2", tree_.Path("c/bbs/loop1").c_str()), 0);
    ASSERT_EQ(symlink("loop1", tree_.Path("c/bbs/loop2").c_str()), 0);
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
        // After a failure the byte is not looked at; the test asks nothing of it.
        if (row.expected == "ok") {
            EXPECT_EQ(attributes, row.attributes);
        }
    }
}

}  // namespace

namespace {

// What a failed lookup keeps for the operator: how far it went on the host, and what it missed.
TEST_F(PathResolver, AFailedLookupKeepsWhereItStoppedAndWhatWasMissing) {
    struct FailureRow {
        std::string path;
        std::string hostFolder;  // relative to the tree
        std::string component;
        // True when the path goes on after the component, so that it had to be a folder. GAMES.DAT
        // in GAMES.DAT\X counts as one although the host has a file of that name.
        bool componentIsFolder;
        const char* comment;
    };
    const FailureRow rows[] = {
        {R"(C:\BBS\NOPE\GAMES.DAT)", "c/bbs", "NOPE", true, "a folder missing"},
        {R"(C:\BBS\DATA\NOPE.DAT)", "c/bbs/data", "NOPE.DAT", false, "the last one missing"},
        {R"(C:\BBS\DATA\GAMES.DAT\X)", "c/bbs/data", "GAMES.DAT", true, "a file as a folder"},
    };
    for (const FailureRow& row : rows) {
        SCOPED_TRACE(row.comment);
        platform::ResolvedEntry entry;
        // The result is left unread on purpose: the test is about the facts, which describe the
        // latest lookup and so are read before the next one.
        platform::ResolveDosPath(row.path, platform::LastLink::Follow, entry);
        const platform::LookupFacts& facts = platform::LastLookupFacts();
        EXPECT_TRUE(facts.stoppedShort);
        EXPECT_EQ(facts.dosPath, row.path);
        // Drives count from 0 for A:, so C: is 2.
        EXPECT_EQ(facts.drive, 2);
        EXPECT_EQ(facts.driveFolder, tree_.Path("c"));
        EXPECT_EQ(facts.hostFolder, tree_.Path(row.hostFolder));
        // The component is kept as the DOS path spells it, in upper case, while hostFolder has the
        // host's own lower-case spelling.
        EXPECT_EQ(facts.component, row.component);
        EXPECT_EQ(facts.componentIsFolder, row.componentIsFolder);
        EXPECT_EQ(facts.hostError, 0);
    }
    platform::ResolvedEntry entry;
    platform::ResolveDosPath(R"(E:\X)", platform::LastLink::Follow, entry);
    EXPECT_FALSE(platform::LastLookupFacts().driveMapped);
    platform::ResolveDosPath(R"(C:\A*)", platform::LastLink::Follow, entry);
    EXPECT_TRUE(platform::LastLookupFacts().invalidName);
    // The rows above left stoppedShort true; a lookup that succeeds must not carry that over.
    platform::ResolveDosPath(R"(C:\BBS\DATA\GAMES.DAT)", platform::LastLink::Follow, entry);
    EXPECT_FALSE(platform::LastLookupFacts().stoppedShort);

    // An open refused for what the entry is keeps what it was.
    ASSERT_EQ(mkfifo(tree_.Path("c/bbs/data/pipe.dat").c_str(), 0644), 0);
    platform::Handle handle = -1;
    // The name is found, but a FIFO is not a file to open, so the answer is 5 and not 2. The open
    // has to refuse it without waiting for a writer.
    EXPECT_EQ(platform::OpenExisting(R"(C:\BBS\DATA\PIPE.DAT)", platform::Access::Read, handle),
              DosError::AccessDenied);
    EXPECT_TRUE(platform::LastLookupFacts().stoppedShort);
    // refusedMode holds the host's mode bits, so the S_IS macros can tell what kind of entry was
    // refused.
    EXPECT_TRUE(S_ISFIFO(platform::LastLookupFacts().refusedMode));
    EXPECT_EQ(platform::LastLookupFacts().component, "PIPE.DAT");
    EXPECT_EQ(platform::LastLookupFacts().hostFolder, tree_.Path("c/bbs/data"));
}

TEST_F(PathResolver, AFolderThatCannotBeListedIsToldAndNamesSpelledAsOnDiskStillFound) {
    // Searchable but not readable by others: a user who is not its owner can open a name
    // spelled as on disk, and cannot list the folder to match one in another case.
    ASSERT_EQ(chmod(tree_.Root().c_str(), 0755), 0);
    // 0711 leaves others the search bit alone: they can reach a name they know but cannot read the
    // list of names.
    ASSERT_EQ(chmod(tree_.Path("c/bbs/data").c_str(), 0711), 0);
    // The user change happens in a child because it could not be undone here, and the parent still
    // needs its rights to restore the mode. Each step returns a number of its own, so a failing
    // status tells which step went wrong.
    const int status = platform_testing::RunInChild([this] {
        // Root passes over permission bits and could list the folder anyway, so a child running as
        // root first becomes user 65534.
        if (geteuid() == 0 && setuid(65534) != 0) return 10;
        platform::ResetResolverForTesting(true);
        std::uint8_t attributes = 0;
        if (platform::LookUpAttributes(R"(C:\BBS\DATA\games.dat)", attributes) != DosError::None) {
            return 1;
        }
        // Only a listing could match this spelling to games.dat, so the lookup has to fail and
        // leave the folder and EACCES in the facts.
        if (platform::LookUpAttributes(R"(C:\BBS\DATA\GAMES.DAT)", attributes) == DosError::None) {
            return 2;
        }
        const platform::LookupFacts& facts = platform::LastLookupFacts();
        if (facts.unlistedFolder != tree_.Path("c/bbs/data")) return 3;
        return facts.listingError == EACCES ? 0 : 4;
    });
    // The mode is put back before the status is checked, whatever the child reported.
    chmod(tree_.Path("c/bbs/data").c_str(), 0755);
    EXPECT_EQ(status, 0);
}

}  // namespace

namespace {

// Trimming has to apply to a name being created as it does to one being looked up, or the file
// would get a name that no DOS path could reach. The new file keeps the capitals of the path, as
// no host name exists to match.
TEST_F(PathResolver, ANameCreatedWithATrailingDotIsCreatedWithout) {
    platform::Handle handle = -1;
    ASSERT_EQ(platform::CreateOrEmpty(R"(C:\BBS\DATA\NEW.TXT.)", handle), DosError::None);
    // The host names are checked only after the close, when the output is finished.
    platform::CloseOutput(handle, true);
    EXPECT_TRUE(testing_support::HostFileExists(tree_.Path("c/bbs/data/NEW.TXT")));
    EXPECT_FALSE(testing_support::HostFileExists(tree_.Path("c/bbs/data/NEW.TXT.")));
}

}  // namespace
