// The run on the real binary: finding and loading SYSPATHS.CFG, creating FREEDL.TXT, the
// exit statuses and the stop line.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "fixtures/board_records.h"
#include "tests/support/board_tree.h"
#include "tests/support/test_host.h"

using testing_support::BoardTree;
using testing_support::HostFileExists;
using testing_support::IsStopLine;
using testing_support::ReadHostFile;

namespace {

// SYSPATHS.CFG names C:\BBS, C:\BBS\TEXT and C:\BBS\DATA; ZORBU.CFG is empty, so a run ends
// normally with an empty list.
void WriteQuietBoard(const BoardTree& board) {
    board.WriteStandardSysPaths();
    board.WriteFile("bbs/zorbu.cfg", "");
}

}  // namespace

TEST(Run, WithoutSysPathsEndsWithStatus0AndCreatesNothing) {
    BoardTree board;
    // The list folder and ZORBU.CFG are both in place, so SYSPATHS.CFG is the one thing this board
    // lacks. If FREEDL.TXT fails to appear, a missing folder cannot be the reason.
    board.MakeFolder("bbs/text");
    board.WriteFile("bbs/zorbu.cfg", "");
    const auto result = board.Run();
    // This is fatal when it fails, so the status below is compared only for a run that reports an
    // exit.
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.standardOutput, "") << "the message goes to the screen, not stdout";
    EXPECT_FALSE(HostFileExists(board.Path("bbs/text/FREEDL.TXT")));
}

TEST(Run, FindsSysPathsInTheCurrentDirectoryBeforeThePath) {
    struct Case {
        bool inCurrent, inPath, pathSet;
        std::string listFolder;  // where FREEDL.TXT lands, empty for none
        std::string comment;
    };
    const Case cases[] = {
        {true, true, true, "bbs/text", "the current directory wins"},
        {false, true, true, "bbs/alt", "found along PATH"},
        {false, true, false, "", "without PATH only the current directory is searched"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.comment);
        BoardTree board;
        board.MakeFolder("bbs/text");
        board.MakeFolder("bbs/alt");
        board.WriteFile("bbs/zorbu.cfg", "");
        // The two copies of SYSPATHS.CFG name different list folders, TEXT here and ALT on the
        // PATH, so the folder that receives FREEDL.TXT shows which copy was read.
        if (c.inCurrent) board.WriteSysPaths("C:\\BBS", "C:\\BBS\\TEXT", "C:\\BBS\\DATA");
        if (c.inPath) {
            board.WriteSysPaths("C:\\BBS", "C:\\BBS\\ALT", "C:\\BBS\\DATA", "etc/syspaths.cfg");
        }
        auto environment = board.Environment();
        // Erasing the variable first means the last case runs with no PATH at all instead of one
        // inherited from the board's environment. When it is set, the board's etc folder comes
        // second, so the search has to go past /usr/bin to find the file.
        environment.erase("PATH");
        if (c.pathSet) environment["PATH"] = "/usr/bin:" + board.Path("etc");
        const auto result = board.Run(environment);
        EXPECT_EQ(result.exitStatus, 0);
        // The status is 0 in all three cases, so only these two checks tell them apart. With an
        // empty listFolder both right-hand sides are false, and neither folder may hold a list.
        EXPECT_EQ(HostFileExists(board.Path("bbs/text/FREEDL.TXT")), c.listFolder == "bbs/text");
        EXPECT_EQ(HostFileExists(board.Path("bbs/alt/FREEDL.TXT")), c.listFolder == "bbs/alt");
    }
}

TEST(Run, ReadsTheFirst360BytesOfSysPaths) {
    struct Case {
        std::size_t size;
        int status;
    };
    // 359 is one byte short and must stop with 100, 360 is exactly enough, and 400 shows that 40
    // surplus bytes do no harm.
    for (const Case c : {Case{359, 100}, Case{360, 0}, Case{400, 0}}) {
        SCOPED_TRACE(c.size);
        BoardTree board;
        WriteQuietBoard(board);
        std::string record = fixtures::SysPathsRecord("C:\\BBS", "C:\\BBS\\TEXT", "C:\\BBS\\DATA");
        // resize cuts a longer record or pads a shorter one with 'x', so the file has exactly the
        // size under test. It then replaces the SYSPATHS.CFG that WriteQuietBoard put there.
        record.resize(c.size, 'x');
        board.WriteFile("bbs/syspaths.cfg", record);
        const auto result = board.Run();
        EXPECT_EQ(result.exitStatus, c.status);
        if (c.status == 0) {
            EXPECT_EQ(result.standardOutput, "");
        } else {
            EXPECT_TRUE(IsStopLine(result.standardOutput, c.status)) << result.standardOutput;
        }
        // A short record must stop the run before the list is created, so status 100 goes with no
        // FREEDL.TXT.
        EXPECT_EQ(HostFileExists(board.Path("bbs/text/FREEDL.TXT")), c.status == 0);
    }
}

TEST(Run, CreatesFreeDlAtTheListDirAsItStands) {
    struct Case {
        std::string listDir;
        int status;
        std::string created;  // host path of FREEDL.TXT, empty when none
        std::string comment;
    };
    const Case cases[] = {
        {"C:\\BBS\\TEXT", 0, "bbs/text/FREEDL.TXT", "the usual case"},
        {"C:\\BBS\\MISSING", 3, "", "a folder that does not exist"},
        {"", 0, "FREEDL.TXT", "empty: the root of the current drive"},
        {"C:\\BBS\\TEXT\\", 0, "bbs/text/FREEDL.TXT", "a trailing backslash doubles it"},
        {"c:\\bbs\\text", 0, "bbs/text/FREEDL.TXT", "lower case: names ignore case"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.comment);
        BoardTree board;
        WriteQuietBoard(board);
        board.WriteSysPaths("C:\\BBS", c.listDir, "C:\\BBS\\DATA");
        const auto result = board.Run();
        EXPECT_EQ(result.exitStatus, c.status);
        if (c.status != 0) {
            EXPECT_TRUE(IsStopLine(result.standardOutput, c.status)) << result.standardOutput;
        }
        if (!c.created.empty()) {
            EXPECT_EQ(ReadHostFile(board.Path(c.created)), "");
        }
    }
}

TEST(Run, ReplacesAnOldListButNotAReadOnlyOne) {
    BoardTree board;
    WriteQuietBoard(board);
    // The old list has a lower-case name and is read back under it. On a host where case matters,
    // a run that created a separate FREEDL.TXT would leave OLD.ZIP here and fail the check.
    board.WriteFile("bbs/text/freedl.txt", "OLD.ZIP\r\n");
    EXPECT_EQ(board.Run().exitStatus, 0);
    EXPECT_EQ(ReadHostFile(board.Path("bbs/text/freedl.txt")), "") << "the existing spelling";

    // The first run emptied the file, so it needs new content before it is made read-only. Finding
    // that text afterwards shows the refused run did not truncate it.
    board.WriteFile("bbs/text/freedl.txt", "KEEP.ZIP\r\n");
    board.MakeReadOnly("bbs/text/freedl.txt");
    const auto result = board.Run();
    EXPECT_EQ(result.exitStatus, 5);
    EXPECT_TRUE(IsStopLine(result.standardOutput, 5)) << result.standardOutput;
    EXPECT_EQ(ReadHostFile(board.Path("bbs/text/freedl.txt")), "KEEP.ZIP\r\n");
}

TEST(Run, AReadOnlySysPathsStopsWith5) {
    BoardTree board;
    WriteQuietBoard(board);
    // The read-only mark is the only difference from a quiet board, which ends with 0, so being
    // able to read SYSPATHS.CFG is not enough for the program.
    board.MakeReadOnly("bbs/syspaths.cfg");
    const auto result = board.Run();
    EXPECT_EQ(result.exitStatus, 5);
    EXPECT_TRUE(IsStopLine(result.standardOutput, 5)) << result.standardOutput;
}

TEST(Run, TheStopLineGoesToStandardOutputWhenItIsAFile) {
    BoardTree board;
    WriteQuietBoard(board);
    board.WriteSysPaths("C:\\BBS", "C:\\NOWHERE", "C:\\BBS\\DATA");
    testing_support::ProgramRun run;
    run.program = "/bin/sh";
    // The shell takes the argument after the script as $0, so the program's path needs no quoting
    // inside it. exec replaces the shell, which makes the status below the program's own, and
    // stop.txt lands in the working folder, bbs.
    run.arguments = {"-c", "exec \"$0\" ignored arguments >stop.txt",
                     testing_support::ZorbuBinary()};
    run.environment = board.Environment();
    run.workingFolder = board.Path("bbs");
    const auto result = testing_support::RunProgram(run);
    EXPECT_EQ(result.exitStatus, 3);
    EXPECT_EQ(result.standardOutput, "");
    EXPECT_TRUE(IsStopLine(ReadHostFile(board.Path("bbs/stop.txt")), 3));
}

TEST(Run, AHardLinkedListIsRefusedWhereOthersMayWriteItsFolder) {
    if (testing_support::WindowsTestHost()) GTEST_SKIP() << "POSIX folder permissions";
    struct Case {
        mode_t folderMode;
        bool otherOwner;
        int status;
        std::string comment;
    };
    const Case cases[] = {
        {0755, false, 0, "a folder only the running user writes: the sysop's own link"},
        {0775, false, 5, "its group may write the folder"},
        {0757, false, 5, "anyone may write the folder"},
        {0755, true, 5, "another user owns the folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.comment);
        if (c.otherOwner && geteuid() != 0) continue;  // only root can give a folder away
        BoardTree board;
        WriteQuietBoard(board);
        // This gives the run one name to write, so a list that does get written is distinguishable
        // from an empty one: a.zip comes out as A.ZIP.
        board.WriteFile("bbs/text/zorbu.txt", "a.zip\r\n");
        board.WriteFile("secret.txt", "kept\r\n");
        // Both names now refer to one file, so anything written to FREEDL.TXT shows up in
        // secret.txt. link fails if the new name exists, so no list may be created before this.
        ASSERT_EQ(link(board.Path("secret.txt").c_str(), board.Path("bbs/text/FREEDL.TXT").c_str()),
                  0);
        // The mode is set explicitly because the umask can strip the group and other write bits
        // when a folder is made.
        ASSERT_EQ(chmod(board.Path("bbs/text").c_str(), c.folderMode), 0);
        if (c.otherOwner) {
            ASSERT_EQ(chown(board.Path("bbs/text").c_str(), 65534, 65534), 0);
        }
        const auto result = board.Run();
        EXPECT_EQ(result.exitStatus, c.status);
        if (c.status == 0) {
            EXPECT_EQ(ReadHostFile(board.Path("secret.txt")), "A.ZIP\r\n") << "written as before";
            EXPECT_EQ(result.standardError, "");
        } else {
            EXPECT_TRUE(IsStopLine(result.standardOutput, 5)) << result.standardOutput;
            EXPECT_EQ(ReadHostFile(board.Path("secret.txt")), "kept\r\n");
            // The message must give both the DOS name and the host path. The count is 2 because
            // secret.txt and FREEDL.TXT are the file's two names.
            EXPECT_NE(result.standardError.find("creating C:\\BBS\\TEXT\\FREEDL.TXT: " +
                                                board.Path("bbs/text/FREEDL.TXT") +
                                                ": it has 2 hard links"),
                      std::string::npos)
                << result.standardError;
            // A check applies the same refusal, and leaves the other name as it is too.
            testing_support::ProgramRun check;
            check.program = testing_support::ZorbuBinary();
            check.arguments = {"--check"};
            check.environment = board.Environment();
            check.workingFolder = board.Path("bbs");
            const auto checked = testing_support::RunProgram(check);
            // The check has its own status, 1, and reports the 5 that a run would end with only in
            // its text.
            EXPECT_EQ(checked.exitStatus, 1);
            EXPECT_NE(checked.standardOutput.find("a run would stop with error 5 (access denied) "
                                                  "creating C:\\BBS\\TEXT\\FREEDL.TXT"),
                      std::string::npos)
                << checked.standardOutput;
            EXPECT_EQ(ReadHostFile(board.Path("secret.txt")), "kept\r\n");
        }
    }
}
