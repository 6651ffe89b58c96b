// The terminal's and the signals' host calls failing under a real terminal (tmux), injected into
// zorbu_faulty: a terminal that cannot be had or drawn on leaves the run whole and unseen, a
// restore that fails is told on standard error, and a signal whose handling cannot be set keeps
// the terminal as it was.
#include <gtest/gtest.h>
#include <signal.h>

#include <memory>
#include <string>

#include "tests/support/board_tree.h"
#include "tests/support/run_pause.h"
#include "tests/support/tmux_session.h"

namespace {

using namespace testing_support;

// The run between two readings of the terminal's settings, its standard output and error in
// files, its process number written before it starts; with READ_AFTER, one line read then as
// the next program would.
constexpr const char* Wrapper =
    "cd \"$1\" || exit 99\n"
    "stty -g >\"$STATE/stty-before\"\n"
    "sh -c 'echo $$ >\"$STATE/pid\"; exec \"$0\"' \"$2\" >\"$STATE/stdout\" 2>\"$STATE/stderr\"\n"
    "status=$?\n"
    "stty -g >\"$STATE/stty-after\"\n"
    "echo $status >\"$STATE/status\"; echo status >\"$NOTICE\"\n"
    "[ -z \"$READ_AFTER\" ] || IFS= read -r typed\n"
    "printf %s \"$typed\" >\"$STATE/typed\"; echo typed >\"$NOTICE\"\n";

constexpr const char* WholeList = "CHESS.ZIP\r\nBLOCKS.ZIP\r\n";
constexpr const char* NotRestored =
    "zorbu: warning: cannot put the terminal's settings back (Input/output error); stty sane "
    "restores them\n";

// Stops: GAMES.DAT ends in part of a record, a stop with 100 after its whole records.
enum class Board { Whole, Stops };

void WriteBoard(const BoardTree& board, Board kind) {
    board.WriteStandardSysPaths();
    board.WriteFile("bbs/zorbu.cfg", "GAMES\r\n");
    board.WriteDatabase("bbs/data/games.dat", {"chess.zip", "blocks.zip"});
    if (kind == Board::Stops) {
        board.WriteFile("bbs/data/games.dat",
                        ReadHostFile(board.Path("bbs/data/games.dat")) + std::string(100, ' '));
    }
}

struct PaneOutcome {
    int status = -1;
    bool drawn = false;     // the header showed on the terminal
    bool restored = false;  // the settings afterwards are those before
    std::string standardOutput;
    std::string standardError;
};

class TerminalFaults {
  public:
    // pause: the FIFO of a pause after the list's first block; readsAfter: the pane reads a
    // line after the run.
    TerminalFaults(const std::string& fault, Board kind, const std::string& pause = "",
                   bool readsAfter = false) {
        WriteBoard(board_, kind);
        PaneRun pane;
        pane.environment = board_.Environment();
        pane.environment["ZORBU_FAULT"] = fault;
        pane.environment["TERM"] = "screen";
        pane.environment["STATE"] = state_.Root();
        if (!pause.empty()) pane.environment["ZORBU_PAUSE"] = pause;
        if (readsAfter) pane.environment["READ_AFTER"] = "1";
        pane.command = {"/bin/sh",          "-c", Wrapper, "wrapper", board_.Path("bbs"),
                        ZORBU_FAULTY_BINARY};
        session_ = std::make_unique<TmuxSession>(pane);
    }

    const TempTree& State() const { return state_; }
    const BoardTree& Tree() const { return board_; }
    const TmuxSession& Session() const { return *session_; }
    pid_t Zorbu() const { return static_cast<pid_t>(std::stol(ReadHostFile(state_.Path("pid")))); }

    PaneOutcome WaitForEnd() const {
        PaneOutcome outcome;
        if (!session_->WaitForNotice("status")) {
            ADD_FAILURE() << "zorbu_faulty did not end\n" << session_->Dump();
            return outcome;
        }
        outcome.status = std::stoi(ReadHostFile(state_.Path("status")));
        outcome.drawn = session_->CaptureText().find("ZORBU v1.01") != std::string::npos;
        outcome.restored =
            ReadHostFile(state_.Path("stty-after")) == ReadHostFile(state_.Path("stty-before"));
        outcome.standardOutput = ReadHostFile(state_.Path("stdout"));
        outcome.standardError = ReadHostFile(state_.Path("stderr"));
        return outcome;
    }

  private:
    BoardTree board_;
    TempTree state_;
    std::unique_ptr<TmuxSession> session_;
};

}  // namespace

TEST(TerminalFaults, EachFailureKeepsTheRunWholeAndTellsWhatTheTerminalWentWithout) {
    if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    struct Row {
        const char* fault;
        Board board;
        int status;
        bool drawn;
        bool restored;
        std::string told;  // standard error, after a stop's reason
        const char* comment;
    };
    const Row rows[] = {
        {"open:/dev/tty:1:ENXIO", Board::Whole, 0, false, true, "", "no terminal: headless"},
        {"tcgetpgrp::1:EIO", Board::Whole, 0, false, true, "",
         "whose the terminal is cannot be told: headless, as in the background"},
        {"tcgetattr::1:EIO", Board::Whole, 0, false, true, "", "its settings cannot be read"},
        {"tcsetattr::1:EIO", Board::Whole, 0, false, true, "",
         "the run's settings cannot be put in place: nothing changed, headless"},
        {"tcsetattr::1:EINTR", Board::Whole, 0, true, true, "", "an interrupted change is made"},
        {"ioctl::1:EINVAL", Board::Whole, 0, true, true, "", "no size reported: 80 by 25"},
        {"terminal_write::1+:EIO", Board::Whole, 0, false, true, "",
         "a terminal that takes no byte (hung up): the run goes on unseen, its settings go back"},
        {"close:/dev/tty:1:EIO", Board::Whole, 0, true, true, "", "the close at the end"},
        {"tcsetattr::2:EIO", Board::Whole, 0, true, false, NotRestored,
         "the restore fails: told, the status as it was"},
        {"tcsetattr::2:EIO", Board::Stops, 100, true, false, NotRestored,
         "after a stop, below its reason"},
        {"tcsetattr::2:EINTR", Board::Whole, 0, true, true, "", "an interrupted restore is made"},
        {"sigaction::1:EINVAL", Board::Whole, 0, false, true,
         "zorbu: warning: cannot set how signal 13 is handled (Invalid argument); the run draws "
         "no screen, so that signal cannot end it with the terminal's settings changed\n",
         "SIGPIPE not ignored: no terminal is taken over"},
        {"sigaction::3:EINVAL", Board::Whole, 0, false, true,
         "zorbu: warning: cannot set how signal 2 is handled (Invalid argument); the run draws "
         "no screen, so that signal cannot end it with the terminal's settings changed\n",
         "the break key's handler not set"},
        {"sigaction::4:EPERM", Board::Whole, 0, false, true,
         "zorbu: warning: cannot set how signal 1 is handled (Operation not permitted); the run "
         "draws no screen, so that signal cannot end it with the terminal's settings changed\n",
         "how SIGHUP is handled cannot be asked"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.fault) + ": " + row.comment);
        const TerminalFaults run(row.fault, row.board);
        const PaneOutcome outcome = run.WaitForEnd();
        EXPECT_EQ(outcome.status, row.status);
        EXPECT_EQ(outcome.drawn, row.drawn) << run.Session().Dump();
        EXPECT_EQ(outcome.restored, row.restored);
        std::string told = outcome.standardError;
        if (row.status == 0) {
            EXPECT_EQ(outcome.standardOutput, "");
            const std::string list = run.Tree().Path("bbs/text/FREEDL.TXT");
            EXPECT_TRUE(HostFileExists(list) && ReadHostFile(list) == WholeList);
        } else {
            EXPECT_TRUE(IsStopLine(outcome.standardOutput, row.status)) << outcome.standardOutput;
            EXPECT_FALSE(HostFileExists(run.Tree().Path("bbs/text/FREEDL.TXT")));
            const std::string reason = "zorbu: error " + std::to_string(row.status) + " (";
            EXPECT_EQ(told.rfind(reason, 0), 0u) << told;
            told.erase(0, told.find('\n') + 1);
        }
        EXPECT_EQ(told, row.told);
    }
}

// An ending signal whose restore fails still ends the run by that signal, and says so without
// the host's reason, which its handler cannot have.
TEST(TerminalFaults, AnEndingSignalWhoseRestoreFailsTellsIt) {
    if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    TempTree scratch;
    RunPause pause(scratch);
    const TerminalFaults run("tcsetattr::2:EIO", Board::Whole, pause.Path());
    ASSERT_TRUE(pause.Reached()) << run.Session().Dump();
    ASSERT_EQ(kill(run.Zorbu(), SIGTERM), 0);
    const PaneOutcome outcome = run.WaitForEnd();
    EXPECT_EQ(outcome.status, 128 + SIGTERM);
    EXPECT_TRUE(outcome.drawn);
    EXPECT_FALSE(outcome.restored);
    // The shell's own word on the death follows.
    const std::string told =
        "zorbu: warning: cannot put the terminal's settings back; stty sane restores them\n";
    EXPECT_EQ(outcome.standardError.substr(0, told.size()), told);
}

// A break whose typed keys cannot be dropped ends as any break does, and says that the next
// program reads them.
TEST(TerminalFaults, ABreakWhoseTypedKeysCannotBeDroppedTellsIt) {
    if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    TempTree scratch;
    RunPause pause(scratch);
    const TerminalFaults run("tcflush::1:EIO", Board::Whole, pause.Path(), true);
    ASSERT_TRUE(pause.Reached()) << run.Session().Dump();
    run.Session().SendText("abc");
    // Held until the run goes on, and acted on at its next screen write.
    ASSERT_EQ(kill(run.Zorbu(), SIGINT), 0);
    pause.Release();
    const PaneOutcome outcome = run.WaitForEnd();
    EXPECT_EQ(outcome.status, 255);
    EXPECT_TRUE(outcome.restored);
    EXPECT_EQ(outcome.standardError,
              "zorbu: warning: cannot drop the keys typed ahead (Input/output error); the next "
              "program reads them\n");
    run.Session().SendKeys({"Enter"});
    ASSERT_TRUE(run.Session().WaitForNotice("typed"));
    EXPECT_EQ(ReadHostFile(run.State().Path("typed")), "abc");
}
