// Two runs writing the same FREEDL.TXT at once (a cron run and one started by hand): the run
// writing it holds it, so the second stops with 5 without touching it, and the first, left to
// go on, writes its whole list; their blocks never mix.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>

#include <string>

#include "tests/support/board_tree.h"
#include "tests/support/run_program.h"
#include "tests/support/test_host.h"

namespace {

using namespace testing_support;

// Enough lines that the first run is still writing when it is stopped after its first block.
constexpr int ExtraCount = 600'000;

std::string Numbered(char first, int number) {
    std::string digits = std::to_string(number);
    return first + std::string(7 - digits.size(), '0') + digits + ".ZIP\r\n";
}

std::string Lines(char first) {
    std::string lines;
    for (int i = 0; i < ExtraCount; ++i) lines += Numbered(first, i);
    return lines;
}

ProgramRun RunIn(const BoardTree& board, const std::string& folder) {
    ProgramRun run;
    run.program = ZorbuBinary();
    run.environment = board.Environment();
    run.workingFolder = board.Path(folder);
    run.timeoutSeconds = 60;
    return run;
}

long long FileSize(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 ? static_cast<long long>(status.st_size) : -1;
}

// Waits, without a fixed sleep, until the file holds a whole block, then stops the program;
// false when it ended first.
bool StopAfterFirstBlock(const StartedProgram& started, const std::string& list) {
    const timespec pause{0, 100'000};
    for (int tries = 0; tries < 600'000 && FileSize(list) < 128; ++tries)
        nanosleep(&pause, nullptr);
    if (kill(started.pid, SIGSTOP) != 0) return false;
    int status = 0;
    return waitpid(started.pid, &status, WUNTRACED) == started.pid && WIFSTOPPED(status);
}

}  // namespace

TEST(TwoRuns, ASecondRunStopsWith5AndTheFirstWritesItsWholeList) {
    // Holding a run still is a POSIX signal; the Windows host's own file tests show its share
    // mode keeping a second create out.
    if (WindowsTestHost()) GTEST_SKIP() << "POSIX processes only";
    struct Row {
        bool oldList;
        const char* comment;
    };
    const Row rows[] = {
        {false, "the first run makes FREEDL.TXT"},
        {true, "the first run empties an old FREEDL.TXT"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.comment);
        // Two configurations sharing ListDir: the first lists A names, the second B names.
        BoardTree board;
        board.WriteStandardSysPaths();
        board.WriteSysPaths("C:\\BBS\\SECOND", "C:\\BBS\\TEXT", "C:\\BBS\\DATA",
                            "bbs/second/syspaths.cfg");
        board.WriteFile("bbs/zorbu.cfg", "");
        board.WriteFile("bbs/second/zorbu.cfg", "");
        board.WriteFile("bbs/text/zorbu.txt", Lines('A'));
        board.WriteFile("bbs/second/zorbu.txt", Lines('B'));
        const std::string list = board.Path("bbs/text/FREEDL.TXT");
        if (row.oldList) board.WriteFile("bbs/text/FREEDL.TXT", "OLD.ZIP\r\n");

        StartedProgram first = StartProgram(RunIn(board, "bbs"));
        const bool stopped = StopAfterFirstBlock(first, list);
        if (!stopped) {
            kill(first.pid, SIGCONT);
            FinishProgram(first);
            FAIL() << "the first run was not stopped while writing";
        }
        const std::string held = ReadHostFile(list);
        ProgramRun check = RunIn(board, "bbs/second");
        check.arguments = {"--check"};
        const ProgramResult checked = RunProgram(check);
        const ProgramResult second = RunProgram(RunIn(board, "bbs/second"));
        const std::string afterSecond = ReadHostFile(list);
        kill(first.pid, SIGCONT);
        const ProgramResult firstResult = FinishProgram(first);

        ASSERT_TRUE(second.exited);
        EXPECT_EQ(second.exitStatus, 5);
        EXPECT_TRUE(IsStopLine(second.standardOutput, 5)) << second.standardOutput;
        EXPECT_TRUE(afterSecond == held) << "the second run changed the first run's list";
        // A check foresees that stop, with its reason.
        EXPECT_EQ(checked.exitStatus, 1);
        EXPECT_NE(checked.standardOutput.find("error 5"), std::string::npos)
            << checked.standardOutput;
        EXPECT_NE(second.standardError.find("another run holds it"), std::string::npos)
            << second.standardError;
        ASSERT_TRUE(firstResult.exited);
        EXPECT_EQ(firstResult.exitStatus, 0);
        EXPECT_TRUE(ReadHostFile(list) == Lines('A')) << "the first run's list is not whole";
    }
}
