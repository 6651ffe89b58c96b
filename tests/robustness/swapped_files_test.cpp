// Files swapped under a run: the file found is the file opened. A FIFO put in a database's
// place between the existence test and the open is never opened, nor is a device behind a
// link, and a working folder too deep for DOS to spell never lets a relative name land on a
// decoy at the drive's root.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "tests/support/board_tree.h"
#include "tests/support/run_pause.h"
#include "tests/support/run_program.h"

namespace {

using namespace testing_support;

// The database is found a file; at the pause before its open, a link to a FIFO takes its
// name. The open refuses what is no longer a file, without ever opening the FIFO.
TEST(SwappedFiles, AFifoSwappedInForADatabaseIsNeverOpened) {
    BoardTree board;
    board.WriteStandardSysPaths();
    board.WriteFile("bbs/ZORBU.CFG", "GAMES\r\n");
    board.WriteDatabase("bbs/data/GAMES.DAT", {"game.zip"});
    const std::string fifo = board.Path("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
    RunPause pause(board);
    const int notices = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(notices, 0);
    ASSERT_GE(inotify_add_watch(notices, fifo.c_str(), IN_OPEN), 0);

    ProgramRun run;
    run.program = ZORBU_FAULTY_BINARY;
    run.environment = board.Environment();
    run.environment["ZORBU_PAUSE"] = pause.Path();
    run.environment["ZORBU_PAUSE_AT"] = "open:GAMES.DAT";
    run.workingFolder = board.Path("bbs");
    StartedProgram started = StartProgram(run);
    const std::string linkName = board.Path("bbs/data/link.tmp");
    EXPECT_TRUE(pause.Reached()) << "the run did not reach the open of GAMES.DAT";
    EXPECT_EQ(symlink(fifo.c_str(), linkName.c_str()), 0);
    EXPECT_EQ(rename(linkName.c_str(), board.Path("bbs/data/GAMES.DAT").c_str()), 0);
    pause.Release();
    const ProgramResult result = FinishProgram(started);
    alignas(inotify_event) char event[4096];
    const ssize_t got = read(notices, event, sizeof event);
    close(notices);
    EXPECT_FALSE(result.timedOut) << "the run hung on the FIFO";
    EXPECT_EQ(result.exitStatus, 5) << "a FIFO was taken for the database";
    EXPECT_TRUE(IsStopLine(result.standardOutput, 5)) << result.standardOutput;
    EXPECT_LT(got, 0) << "the FIFO was opened";
}

// A database that is a link to a character device is refused with 5 and never opened (the
// node is the tree's own, so an open of it is seen); one that is a link to a file is read.
TEST(SwappedFiles, ALinkToADeviceIsRefusedUnopenedAndALinkToAFileReads) {
    BoardTree board;
    board.WriteStandardSysPaths();
    board.WriteDatabase("bbs/data/real.dat", {"game.zip"});
    const std::string device = board.Path("zero");
    if (mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 5)) != 0) {
        GTEST_SKIP() << "no device node can be made here (not root)";
    }
    ASSERT_EQ(symlink("real.dat", board.Path("bbs/data/games.dat").c_str()), 0);
    ASSERT_EQ(symlink("../../zero", board.Path("bbs/data/zero.dat").c_str()), 0);
    ASSERT_EQ(symlink("zero.dat", board.Path("bbs/data/twice.dat").c_str()), 0);
    const int notices = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(notices, 0);
    ASSERT_GE(inotify_add_watch(notices, device.c_str(), IN_OPEN), 0);

    // The program as a run starts, the kind taken with the entry's status, and with change
    // notices from the first lookup, the kind taken from the folder's listing.
    for (const std::string& program : {ZorbuBinary(), std::string(ZORBU_FAULTY_BINARY)}) {
        SCOPED_TRACE(program);
        ProgramRun run;
        run.program = program;
        run.environment = board.Environment();
        run.workingFolder = board.Path("bbs");
        board.WriteFile("bbs/ZORBU.CFG", "GAMES\r\n");
        ProgramResult result = RunProgram(run);
        EXPECT_EQ(result.exitStatus, 0) << result.standardError;
        EXPECT_EQ(ReadHostFile(board.Path("bbs/text/FREEDL.TXT")), "GAME.ZIP\r\n");
        for (const char* name : {"ZERO", "TWICE"}) {
            SCOPED_TRACE(name);
            board.WriteFile("bbs/ZORBU.CFG", std::string(name) + "\r\n");
            result = RunProgram(run);
            EXPECT_EQ(result.exitStatus, 5);
            EXPECT_TRUE(IsStopLine(result.standardOutput, 5)) << result.standardOutput;
            EXPECT_NE(result.standardError.find("not a plain file"), std::string::npos)
                << result.standardError;
        }
    }
    alignas(inotify_event) char event[4096];
    const ssize_t got = read(notices, event, sizeof event);
    close(notices);
    EXPECT_LT(got, 0) << "the device was opened";
}

TEST(SwappedFiles, ADeepWorkingFolderNeverReadsADecoyAtTheRoot) {
    BoardTree board;
    board.WriteStandardSysPaths();
    board.WriteFile("bbs/ZORBU.CFG", "");
    // SYSPATHS.CFG in a working folder whose DOS form does not fit 255 characters, and a decoy
    // at the drive's root that would send the list elsewhere.
    std::string deep = "bbs";
    for (int i = 0; i < 3; ++i) deep += "/" + std::string(100, static_cast<char>('a' + i));
    board.MakeFolder(deep);
    board.WriteSysPaths("C:\\BBS", "C:\\BBS\\TEXT", "C:\\BBS\\DATA", deep + "/SYSPATHS.CFG");
    board.MakeFolder("decoy");
    board.WriteSysPaths("C:\\BBS", "C:\\DECOY", "C:\\BBS\\DATA", "SYSPATHS.CFG");
    auto environment = board.Environment();
    environment["PATH"] = "";
    const ProgramResult result = board.Run(environment, deep);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_FALSE(HostFileExists(board.Path("decoy/FREEDL.TXT"))) << "the decoy was read";
    EXPECT_FALSE(HostFileExists(board.Path("bbs/text/FREEDL.TXT")))
        << "SYSPATHS.CFG is not found there, so nothing is written";
}

}  // namespace
