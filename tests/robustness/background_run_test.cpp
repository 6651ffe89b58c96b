// A run in the background of an interactive shell in a real terminal: started with & it runs
// headless, as under cron, and is not stopped by the shell; put into the background while it
// runs, it puts the terminal back at its end without being stopped for it.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "tests/support/board_tree.h"
#include "tests/support/run_pause.h"
#include "tests/support/tmux_session.h"

namespace {

using namespace testing_support;

void WriteBoard(const BoardTree& board) {
    board.WriteStandardSysPaths();
    std::string names;
    for (int i = 0; i < 40; ++i) names += "name" + std::to_string(100 + i) + ".zip\r\n";
    board.WriteFile("bbs/text/zorbu.txt", names);
    board.WriteFile("bbs/zorbu.cfg", "");
}

std::string WholeList() {
    std::string names;
    for (int i = 0; i < 40; ++i) names += "NAME" + std::to_string(100 + i) + ".ZIP\r\n";
    return names;
}

// An interactive shell with job control in a tmux pane, the board's drives in its environment.
PaneRun ShellPane(const BoardTree& board, const TempTree& state) {
    PaneRun pane;
    pane.environment = board.Environment();
    pane.environment["TERM"] = "screen";
    pane.environment["STATE"] = state.Root();
    pane.environment["PS1"] = "$ ";
    pane.command = {"/bin/bash", "--norc", "--noprofile", "-i"};
    return pane;
}

// The process that holds the FIFO open for reading: the run waiting at its pause.
pid_t PausedProcess(const std::string& fifo) {
    DIR* processes = opendir("/proc");
    if (processes == nullptr) return -1;
    pid_t found = -1;
    while (const dirent* entry = readdir(processes)) {
        const std::string folder = std::string("/proc/") + entry->d_name + "/fd";
        DIR* descriptors = opendir(folder.c_str());
        if (descriptors == nullptr) continue;
        while (const dirent* fd = readdir(descriptors)) {
            char target[4096];
            const std::string link = folder + "/" + fd->d_name;
            const ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
            if (length > 0 && std::string(target, static_cast<std::size_t>(length)) == fifo) {
                found = static_cast<pid_t>(std::atol(entry->d_name));
            }
        }
        closedir(descriptors);
    }
    closedir(processes);
    return found;
}

}  // namespace

TEST(BackgroundRun, StartedWithAnAmpersandItRunsHeadlessAndEndsBy0) {
    if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    BoardTree board;
    TempTree state;
    WriteBoard(board);
    TmuxSession session(ShellPane(board, state));
    ASSERT_TRUE(session.WaitForText("$")) << session.Dump();
    // wait returns as soon as the job changes state: a run stopped by the shell gives 128 plus
    // the number of the signal that stopped it.
    session.SendText("cd '" + board.Path("bbs") + "' && stty -a >\"$STATE/before\"; '" +
                     ZorbuBinary() + "' & wait $!; echo $? >\"$STATE/status\"; stty -a " +
                     ">\"$STATE/after\"; echo done >\"$NOTICE\"");
    session.SendKeys({"Enter"});
    ASSERT_TRUE(session.WaitForNotice("done")) << session.Dump();
    EXPECT_EQ(ReadHostFile(state.Path("status")), "0\n") << session.Dump();
    EXPECT_EQ(ReadHostFile(state.Path("after")), ReadHostFile(state.Path("before")));
    EXPECT_EQ(session.CaptureText().find("ZORBU"), std::string::npos)
        << "the run drew on the terminal\n"
        << session.Dump();
    EXPECT_TRUE(ReadHostFile(board.Path("bbs/text/FREEDL.TXT")) == WholeList());
}

TEST(BackgroundRun, PutIntoTheBackgroundItPutsTheTerminalBackWithoutBeingStopped) {
    if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    BoardTree board;
    TempTree state;
    WriteBoard(board);
    RunPause pause(state);
    PaneRun pane = ShellPane(board, state);
    pane.environment["ZORBU_PAUSE"] = pause.Path();
    TmuxSession session(pane);
    ASSERT_TRUE(session.WaitForText("$")) << session.Dump();
    session.SendText("cd '" + board.Path("bbs") + "' && stty -a >\"$STATE/before\"; '" +
                     std::string(ZORBU_FAULTY_BINARY) + "'");
    session.SendKeys({"Enter"});
    // At the pause after the list's first block the run has taken the terminal over.
    ASSERT_TRUE(pause.Reached()) << session.Dump();
    const pid_t run = PausedProcess(pause.Path());
    ASSERT_GT(run, 0);
    // Stopped, the shell takes the terminal back; bg lets the run go on in the background.
    ASSERT_EQ(kill(run, SIGSTOP), 0);
    ASSERT_TRUE(session.WaitForText("Stopped")) << session.Dump();
    session.SendText(
        "bg %1; wait %1; echo $? >\"$STATE/status\"; stty -a >\"$STATE/after\"; "
        "echo done >\"$NOTICE\"");
    session.SendKeys({"Enter"});
    ASSERT_TRUE(session.WaitForText("zorbu_faulty' &")) << session.Dump();
    pause.Release();
    ASSERT_TRUE(session.WaitForNotice("done")) << session.Dump();
    EXPECT_EQ(ReadHostFile(state.Path("status")), "0\n") << session.Dump();
    EXPECT_EQ(ReadHostFile(state.Path("after")), ReadHostFile(state.Path("before")));
    EXPECT_TRUE(ReadHostFile(board.Path("bbs/text/FREEDL.TXT")) == WholeList());
}
