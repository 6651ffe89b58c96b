// Files swapped under a run: the file found is the file opened. A FIFO put in a database's
// place between the existence test and the open is never opened, nor is a device behind a
// link, and a working folder too deep for DOS to spell never lets a relative name land on a
// decoy at the drive's root.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "tests/support/board_tree.h"
#include "tests/support/run_program.h"

namespace {

using namespace testing_support;

TEST(SwappedFiles, AFifoSwappedInForADatabaseIsNeverOpened) {
    BoardTree board;
    board.WriteStandardSysPaths();
    board.WriteFile("bbs/ZORBU.CFG", "GAMES\r\n");
    board.WriteDatabase("bbs/data/real.dat", {"game.zip"});
    const std::string fifo = board.Path("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
    const int notices = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(notices, 0);
    ASSERT_GE(inotify_add_watch(notices, fifo.c_str(), IN_OPEN), 0);

    const std::string games = board.Path("bbs/data/GAMES.DAT");
    const std::string real = board.Path("bbs/data/real.dat");
    const std::string linkName = board.Path("bbs/data/link.tmp");
    const std::string fileName = board.Path("bbs/data/file.tmp");
    const pid_t swapper = fork();
    ASSERT_GE(swapper, 0);
    if (swapper == 0) {
        // The database and a link to the FIFO take turns under its name, as fast as can be.
        for (;;) {
            unlink(linkName.c_str());
            if (symlink(fifo.c_str(), linkName.c_str()) == 0)
                rename(linkName.c_str(), games.c_str());
            unlink(fileName.c_str());
            if (link(real.c_str(), fileName.c_str()) == 0) rename(fileName.c_str(), games.c_str());
        }
    }
    int runs = 0;
    int hung = 0;
    // Each run makes the list (0) or refuses the FIFO (5): nothing else, however the swap falls.
    int otherEnds = 0;
    int refused = 0;
    for (; runs < 150; ++runs) {
        const ProgramResult result = board.Run();
        if (result.timedOut) ++hung;
        if (result.exitStatus == 5) ++refused;
        if (result.exitStatus != 0 && result.exitStatus != 5) {
            ++otherEnds;
            ADD_FAILURE() << "status " << result.exitStatus << ": " << result.standardError;
        }
    }
    kill(swapper, SIGKILL);
    waitpid(swapper, nullptr, 0);
    alignas(inotify_event) char event[4096];
    const ssize_t got = read(notices, event, sizeof event);
    close(notices);
    EXPECT_EQ(hung, 0);
    EXPECT_EQ(otherEnds, 0) << refused << " of " << runs << " runs refused the FIFO with 5";
    EXPECT_LT(got, 0) << "the FIFO was opened during " << runs << " runs";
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
