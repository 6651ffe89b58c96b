// The change notices' keeper, the second process that takes the watches' release off the run:
// it is ended with the run, or, where the kernel would not end it so, goes at once; a fork
// refused leaves none. This test process takes in the orphans of the run (a subreaper), so
// whatever the run leaves behind is its child once the run has ended.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "fixtures/sample_board.h"
#include "tests/support/board_tree.h"
#include "tests/support/run_program.h"

namespace {

using namespace testing_support;

void Woken(int) {}

// Waits for every process the run left behind; how many there were, -1 when one still lived
// after seconds.
int ReapLeftBehind(int seconds, int& lastStatus) {
    struct sigaction wake {};
    wake.sa_handler = Woken;  // no SA_RESTART: the wait returns at the alarm
    sigaction(SIGALRM, &wake, nullptr);
    alarm(static_cast<unsigned>(seconds));
    int reaped = 0;
    for (;;) {
        int status = 0;
        const pid_t pid = waitpid(-1, &status, 0);
        if (pid > 0) {
            ++reaped;
            lastStatus = status;
            continue;
        }
        if (errno == ECHILD) break;
        reaped = -1;  // the alarm: something the run left still lives
        break;
    }
    alarm(0);
    return reaped;
}

}  // namespace

TEST(NoticesKeeper, NothingTheRunLeavesOutlivesIt) {
    struct Row {
        const char* fault;
        int left;          // processes the run leaves: the keeper, or none
        int keeperSignal;  // that ended the keeper; 0: it exited by itself
        const char* comment;
    };
    const Row rows[] = {
        {"", 1, SIGKILL, "the keeper is ended by the kernel with the run"},
        {"prctl::1:EINVAL", 1, 0, "a keeper the kernel would not end with the run goes at once"},
        {"close_range::1+:ENOSYS", 1, SIGKILL, "its descriptors closed one by one"},
        {"fork::1:11", 0, 0, "no keeper (EAGAIN)"},
    };
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.fault) + ": " + row.comment);
        BoardTree board;
        fixtures::WriteSampleBoard(board.Root());
        ProgramRun run;
        run.program = ZORBU_FAULTY_BINARY;
        run.environment = board.Environment();
        run.environment["ZORBU_FAULT"] = row.fault;
        run.workingFolder = board.Path("bbs");
        const ProgramResult result = RunProgram(run);
        EXPECT_EQ(result.exitStatus, 0) << result.standardError;
        EXPECT_EQ(result.standardError, "");
        EXPECT_EQ(ReadHostFile(board.Path("bbs/text/FREEDL.TXT")), fixtures::SampleBoardList());
        int status = 0;
        ASSERT_EQ(ReapLeftBehind(10, status), row.left) << "a process the run left still lives";
        if (row.left == 0) continue;
        if (row.keeperSignal != 0) {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == row.keeperSignal) << status;
        } else {
            EXPECT_TRUE(WIFEXITED(status)) << status;
        }
    }
}
