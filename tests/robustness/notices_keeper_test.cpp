// The change notices' keeper, the second process that takes the watches' release off the run:
// it holds the notices' descriptor and nothing else, and is ended with the run; one the kernel
// would not end so goes at once; a fork refused leaves none. The run is held at its second
// lookup, the keeper made at its first, while the keeper is looked at; this test process takes
// in what the run leaves (a subreaper), so the keeper is its child once the run has ended.
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "fixtures/sample_board.h"
#include "tests/support/board_tree.h"
#include "tests/support/run_program.h"

namespace {

using namespace testing_support;

// A process's state letter and parent, from /proc; false when it is gone.
bool StateOf(pid_t pid, char& state, pid_t& parent) {
    std::string stat;
    try {
        stat = ReadHostFile("/proc/" + std::to_string(pid) + "/stat");
    } catch (const std::runtime_error&) {
        return false;
    }
    const std::size_t end = stat.rfind(')');  // the name may hold anything
    if (end == std::string::npos || end + 4 > stat.size()) return false;
    state = stat[end + 2];
    parent = static_cast<pid_t>(std::atol(stat.c_str() + end + 4));
    return true;
}

// The run's child, or -1.
pid_t ChildOf(pid_t run) {
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        char state = 0;
        pid_t parent = 0;
        const auto pid = static_cast<pid_t>(std::atol(name.c_str()));
        if (StateOf(pid, state, parent) && parent == run) return pid;
    }
    return -1;
}

// Waits until the keeper has done what it does first: it sleeps (S), holding what it holds,
// or it has ended (Z, not yet reaped by the held run). Its state then.
char SettledState(pid_t keeper) {
    for (int tries = 0; tries < 200000; ++tries) {
        char state = 0;
        pid_t parent = 0;
        if (!StateOf(keeper, state, parent)) return '\0';
        if (state == 'S' || state == 'Z') return state;
        sched_yield();
    }
    return '\0';
}

std::size_t DescriptorsOf(pid_t pid) {
    std::size_t count = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd")) {
        (void)entry;
        ++count;
    }
    return count;
}

}  // namespace

TEST(NoticesKeeper, HoldsTheNoticesAloneAndNeverOutlivesTheRun) {
    struct Row {
        const char* fault;
        char state;  // the keeper's while the run is held; '\0': there is none
        const char* comment;
    };
    const Row rows[] = {
        {"", 'S', "the keeper waits, ended by the kernel with the run"},
        {"close_range::1+:ENOSYS", 'S',
         "without close_range the run's descriptors are closed "
         "one by one"},
        {"prctl::1:EINVAL", 'Z', "a keeper the kernel would not end with the run goes at once"},
        {"fork::1:11", '\0', "no keeper (EAGAIN)"},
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
        run.environment["ZORBU_PAUSE_AT_LOOKUP"] = "2";
        run.workingFolder = board.Path("bbs");
        StartedProgram started = StartProgram(run);
        int status = 0;
        while (waitpid(started.pid, &status, WUNTRACED) < 0 && errno == EINTR) {
        }
        ASSERT_TRUE(WIFSTOPPED(status)) << "the run did not stop at its second lookup";
        const pid_t keeper = ChildOf(started.pid);
        const char state = keeper < 0 ? '\0' : SettledState(keeper);
        EXPECT_EQ(state, row.state);
        if (state == 'S') {
            EXPECT_EQ(DescriptorsOf(keeper), 1u) << "the keeper holds more than the notices";
        }
        kill(started.pid, SIGCONT);
        const ProgramResult result = FinishProgram(started);
        EXPECT_EQ(result.exitStatus, 0) << result.standardError;
        EXPECT_EQ(result.standardError, "");
        EXPECT_EQ(ReadHostFile(board.Path("bbs/text/FREEDL.TXT")), fixtures::SampleBoardList());
        if (keeper < 0) continue;
        // Ended with the run, the keeper is this process's to reap; one that would outlive it
        // is ended here, having failed the row.
        if (state != row.state) kill(keeper, SIGKILL);
        while (waitpid(keeper, &status, 0) < 0 && errno == EINTR) {
        }
    }
}
