// Files swapped under a run: the file found is the file opened. A FIFO put in a database's
// place between the existence test and the open is never opened, and a working folder too
// deep for DOS to spell never lets a relative name land on a decoy at the drive's root.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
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
    for (; runs < 150; ++runs) {
        const ProgramResult result = board.Run();
        if (result.timedOut) ++hung;
    }
    kill(swapper, SIGKILL);
    waitpid(swapper, nullptr, 0);
    alignas(inotify_event) char event[4096];
    const ssize_t got = read(notices, event, sizeof event);
    close(notices);
    EXPECT_EQ(hung, 0);
    EXPECT_LT(got, 0) << "the FIFO was opened during " << runs << " runs";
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
