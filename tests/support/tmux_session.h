// A real terminal for tests: one program in a fresh tmux session on a private server, read
// back as text, colours and cursor. A wait for the pane's picture polls with a deadline; a wait
// for the pane's command blocks on a notice it writes. Nothing sleeps a fixed time.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/support/temp_tree.h"

namespace testing_support {

// True when a tmux binary can be run; tests that need one skip without it.
bool TmuxAvailable();

struct PaneRun {
    int columns = 80;
    int rows = 25;
    // The program and its arguments, as separate words; the first is an absolute path.
    std::vector<std::string> command;
    // The pane program's whole environment (TERM included), nothing inherited, and NOTICE: a
    // FIFO to which the command writes a line naming each moment a test waits for
    // (`echo status >"$NOTICE"`), once what the test reads then is written.
    std::map<std::string, std::string> environment;
};

class TmuxSession {
  public:
    explicit TmuxSession(const PaneRun& run);
    // Kills the session; the private server ends with its last session.
    ~TmuxSession();
    TmuxSession(const TmuxSession&) = delete;
    TmuxSession& operator=(const TmuxSession&) = delete;

    // The visible pane as text, trailing blanks trimmed.
    std::string CaptureText() const;
    // The visible pane with its colours as SGR sequences, trailing blanks kept where tmux
    // has cells for them.
    std::string CaptureEscaped() const;
    // 1-based, like the program's own positions.
    struct Position {
        int column = 0;
        int row = 0;
        friend bool operator==(const Position&, const Position&) = default;
    };
    Position Cursor() const;
    // Expands a tmux format for the pane, such as "#{pane_tty}".
    std::string Format(const std::string& format) const;
    bool PaneDead() const;
    // Keys as tmux names them ("C-c", "Enter") or literal text.
    void SendKeys(const std::vector<std::string>& keys) const;
    void SendText(const std::string& text) const;

    // Polls until ready() holds or the deadline passes; returns its last answer.
    bool WaitUntil(const std::function<bool()>& ready, double seconds = 15) const;
    bool WaitForText(const std::string& text, double seconds = 15) const;
    // Blocks until the pane's command has written the notice's line, or the deadline passes.
    bool WaitForNotice(const std::string& notice, double seconds = 15) const;

    // The whole pane, cursor and state, for a failure message.
    std::string Dump() const;

  private:
    std::string Tmux(const std::vector<std::string>& arguments) const;

    TempTree folder_;
    std::string socket_;
    std::string socketPath_;
    std::string session_;
    int server_ = -1;        // the private server's pid
    int serverHandle_ = -1;  // its pidfd, readable once it has ended
    int notices_ = -1;
    mutable std::string unread_;
    mutable std::set<std::string> seen_;
};

}  // namespace testing_support
