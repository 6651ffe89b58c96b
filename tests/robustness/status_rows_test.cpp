// The status rows on a real terminal (a pseudo-terminal of script(1), every byte sent kept):
// rewritten for each database, they go out at most every 20 ms, and what is held back goes out
// at the first file operation once due, so a database that takes long shows its own name.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <string>

#include "tests/support/board_tree.h"
#include "tests/support/run_program.h"

namespace {

using namespace testing_support;

TEST(StatusRows, ADatabaseThatTakesLongShowsItsOwnName) {
    if (access("/usr/bin/script", X_OK) != 0) GTEST_SKIP() << "script(1) is not installed";
    BoardTree board;
    TempTree scratch;
    board.WriteStandardSysPaths();
    board.WriteFile("bbs/ZORBU.CFG", "GAMES\r\nUTILS\r\n");
    board.WriteDatabase("bbs/data/games.dat", {"chess.zip"});
    board.WriteDatabase("bbs/data/utils.dat", {"pkzip.exe"});
    const std::string fifo = scratch.Path("pause");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The run waits just before it opens UTILS.DAT, its status rows drawn a moment before
    // (within 20 ms of the header, so held back); the wait lasts well past 20 ms.
    ProgramRun run;
    run.program = "/usr/bin/script";
    run.arguments = {"-q", "-e", "-c", ZORBU_FAULTY_BINARY, "/dev/null"};
    run.environment = board.Environment();
    run.environment["TERM"] = "xterm";
    run.environment["ZORBU_PAUSE"] = fifo;
    run.environment["ZORBU_PAUSE_AT"] = "open:utils.dat";
    run.workingFolder = board.Path("bbs");
    StartedProgram started = StartProgram(run);
    int release = -1;
    const timespec step{0, 1'000'000};
    for (int tries = 0; tries < 20'000 && release < 0; ++tries) {
        release = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (release < 0) nanosleep(&step, nullptr);
    }
    ASSERT_GE(release, 0) << "the run did not reach its pause";
    const timespec wait{0, 100'000'000};
    nanosleep(&wait, nullptr);
    close(release);
    const ProgramResult result = FinishProgram(started);
    ASSERT_EQ(result.exitStatus, 0) << result.standardOutput;
    // What the terminal was sent: UTILS.DAT's row went out once its open was done, before the
    // end's "Complete!" took its place (only the cells that changed are sent, so the part of the
    // name no earlier row had is looked for).
    const std::string& sent = result.standardOutput;
    const std::size_t utils = sent.find("UTIL");
    ASSERT_NE(utils, std::string::npos) << "UTILS.DAT's name never reached the terminal";
    EXPECT_NE(sent.find("omplete!", utils), std::string::npos);
    EXPECT_EQ(ReadHostFile(board.Path("bbs/text/FREEDL.TXT")), "CHESS.ZIP\r\nPKZIP.EXE\r\n");
}

}  // namespace
