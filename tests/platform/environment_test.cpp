// The environment as a DOS program sees it: PATH in DOS form, every other entry as it is.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "platform/host_services.h"
#include "platform/posix/drives/drives.h"
#include "platform/posix/drives/environment.h"
#include "tests/platform/host_setup.h"
#include "tests/support/drive_setup.h"
#include "tests/support/temp_tree.h"

// Checks two translations of the host's environment: DosPathList, which turns a colon-separated
// host PATH into a semicolon-separated DOS one, and EnvironmentBlock, the null-terminated array of
// entries built from environ. The first is run over tables of rows, and its answers depend on the
// drives that the test's DriveSetup puts in place beforehand. The second is compared with environ
// entry by entry in a forked child.
extern char** environ;

namespace {

using platform_testing::RunInChild;
using testing_support::DriveSetup;
using testing_support::DriveTree;
using testing_support::TempTree;

struct PathRow {
    std::string hostPath;  // "@" stands for the tree's root
    std::string expected;
    const char* comment;
};

// The tree's root is known only at run time, so rows write '@' for it: with the root /tmp/t,
// "/usr/bin:@/c" becomes "/usr/bin:/tmp/t/c". Text without '@' comes back unchanged.
std::string InTree(const TempTree& tree, std::string text) {
    for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + 1)) {
        text.replace(at, 1, tree.Root());
    }
    return text;
}

TEST(Environment, PathEntriesTakeTheirDrivesLetterWithTheDefaultDrives) {
    TempTree tree;
    const DriveSetup setup({}, tree.Root());
    const PathRow rows[] = {
        {"/no/such/bin", R"(C:\no\such\bin)", "on C:, whether or not it exists"},
        {"/no//such/./bin/", R"(C:\no\such\bin)", "doubled and trailing '/' and '.' go"},
        {"/", R"(C:\)", "the root"},
        {"/no/a:bin/x:/no/b", R"(C:\no\a;bin\x;C:\no\b)", "a relative entry keeps its text"},
        {"/no/a::/no/b:", R"(C:\no\a;.;C:\no\b;.)", "an empty entry is the current directory"},
        {"", "", "no entry at all"},
    };
    for (const PathRow& row : rows) {
        SCOPED_TRACE(row.comment);
        EXPECT_EQ(platform::DosPathList(row.hostPath), row.expected);
    }
}

TEST(Environment, PathEntriesGoToTheLongestDriveAndOffDriveOnesAreDropped) {
    DriveTree tree;
    tree.MakeFolder("c/bbs/bin");
    // A sibling of "c" whose name begins with the same letter, so a plain text prefix match would
    // wrongly put it on C:.
    tree.MakeFolder("cc");
    ASSERT_EQ(symlink(tree.Path("c/bbs/bin").c_str(), tree.Path("binlink").c_str()), 0);
    tree.MapDrive('C', "c");
    // D: lies inside C:, so c/bbs/bin could be C:\bbs\bin or D:\bin; the longer folder has to win.
    tree.MapDrive('D', "c/bbs");
    // With Z: given a folder of its own, /usr/bin lies on no drive. The block test maps only C:,
    // and there /elsewhere comes out as Z:\elsewhere.
    tree.MapDrive('Z', "z");
    const DriveSetup setup(tree, "");
    const PathRow rows[] = {
        {"@/c", R"(C:\)", "a drive's own folder"},
        {"@/c/missing/bin", R"(C:\missing\bin)", "not there, still translated"},
        {"@/c/bbs/bin", R"(D:\bin)", "the longest prefix wins"},
        {"@/binlink", R"(D:\bin)", "links resolved, as for the working directory"},
        {"@/cc", "", "prefixes count in whole components only"},
        {"/usr/bin:@/c:/usr/local/bin", R"(C:\)", "entries on no drive are dropped"},
        {"/usr/bin:rel", "rel", "no ';' stays from a dropped entry"},
    };
    for (const PathRow& row : rows) {
        SCOPED_TRACE(row.comment);
        EXPECT_EQ(platform::DosPathList(InTree(tree, row.hostPath)), row.expected);
    }
}

// The block is built once per process, so it is looked at in a child with an environment of
// its own.
TEST(Environment, BlockKeepsEveryEntryInOrderWithPathTranslated) {
    TempTree tree;
    tree.MakeFolder("c/bin");
    // Expectations that fail in a child do not reach the parent's results, so each check returns
    // its own number and the exit status tells which one failed.
    const int status = RunInChild([&tree] {
        clearenv();
        setenv("DOSDRIVE_C", tree.Path("c").c_str(), 1);
        setenv("first", "lower-case name", 1);
        setenv("PATH", (tree.Path("c/bin") + ":/elsewhere:tools/x").c_str(), 1);
        // Differs from PATH in letter case only, and so must pass through untouched.
        setenv("Path", "/not/translated", 1);
        setenv("EMPTY", "", 1);
        // The fork copies the parent's drive state; it is dropped after DOSDRIVE_C is set and
        // before the block is first asked for.
        platform::ResetDrivesForTesting();
        std::map<std::string, std::string> expected;
        for (char** entry = environ; *entry != nullptr; ++entry) expected[*entry] = *entry;
        expected["PATH=" + tree.Path("c/bin") + ":/elsewhere:tools/x"] =
            R"(PATH=C:\bin;Z:\elsewhere;tools\x)";

        const char* const* block = platform::EnvironmentBlock();
        // Declared outside the loop because it then holds the number of entries, which is where
        // the block's closing null must be.
        int index = 0;
        for (char** entry = environ; *entry != nullptr; ++entry, ++index) {
            if (block[index] == nullptr) return 1;
            if (expected[*entry] != block[index]) return 2;
        }
        if (block[index] != nullptr) return 3;
        // A variable set after the block was built must not show: the same pointer comes back,
        // with its end where it was.
        setenv("LATER", "1", 1);
        return platform::EnvironmentBlock() == block && block[index] == nullptr ? 0 : 4;
    });
    EXPECT_EQ(status, 0);
}

}  // namespace
