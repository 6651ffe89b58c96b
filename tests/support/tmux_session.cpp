// A real terminal for tests: each session runs on its own private tmux server, configured so
// that a program's end leaves its picture and cursor untouched.
#include "tests/support/tmux_session.h"

#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include "fixtures/host_records.h"
#include "tests/support/run_program.h"

namespace testing_support {

namespace {

// remain-on-exit keeps a dead pane's picture; an empty format keeps tmux from writing its
// "Pane is dead" line over it.
constexpr const char* Configuration =
    "set -g remain-on-exit on\n"
    "set -g remain-on-exit-format \"\"\n"
    "set -g status off\n"
    "set -g history-limit 1000\n"
    "set -g default-terminal screen\n";

std::string FindTmux() {
    for (const char* candidate : {"/usr/bin/tmux", "/usr/local/bin/tmux", "/bin/tmux"}) {
        if (access(candidate, X_OK) == 0) return candidate;
    }
    return {};
}

double Now() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

void Pause() {
    const timespec interval{0, 20'000'000};
    nanosleep(&interval, nullptr);
}

std::atomic<int> sessionCount{0};

}  // namespace

bool TmuxAvailable() { return !FindTmux().empty(); }

TmuxSession::TmuxSession(const PaneRun& run) {
    const int number = sessionCount++;
    socket_ = "zorbu-test-" + std::to_string(getpid()) + "-" + std::to_string(number);
    session_ = "pane" + std::to_string(number);
    fixtures::WriteHostFile(folder_.Path("tmux.conf"), Configuration);

    std::vector<std::string> arguments{"new-session", "-d", "-s", session_, "-x",
                                       std::to_string(run.columns), "-y",
                                       std::to_string(run.rows), "--", "/usr/bin/env", "-i"};
    for (const auto& [name, value] : run.environment) arguments.push_back(name + "=" + value);
    arguments.insert(arguments.end(), run.command.begin(), run.command.end());
    Tmux(arguments);
}

TmuxSession::~TmuxSession() {
    try {
        Tmux({"kill-session", "-t", session_});
    } catch (...) {
    }
}

std::string TmuxSession::Tmux(const std::vector<std::string>& arguments) const {
    ProgramRun run;
    run.program = FindTmux();
    if (run.program.empty()) throw std::runtime_error("tmux not found");
    run.arguments = {"-L", socket_, "-f", folder_.Path("tmux.conf")};
    run.arguments.insert(run.arguments.end(), arguments.begin(), arguments.end());
    run.environment = {{"LC_ALL", "C.UTF-8"}, {"PATH", "/usr/bin:/bin"}, {"TERM", "xterm"}};
    if (const char* tmpdir = std::getenv("TMUX_TMPDIR")) run.environment["TMUX_TMPDIR"] = tmpdir;
    run.timeoutSeconds = 20;
    const ProgramResult result = RunProgram(run);
    if (!result.exited || result.exitStatus != 0) {
        throw std::runtime_error("tmux " + (arguments.empty() ? "" : arguments[0]) +
                                 " failed: " + result.standardError);
    }
    return result.standardOutput;
}

std::string TmuxSession::CaptureText() const {
    return Tmux({"capture-pane", "-p", "-t", session_});
}

std::string TmuxSession::CaptureEscaped() const {
    return Tmux({"capture-pane", "-p", "-e", "-N", "-t", session_});
}

TmuxSession::Position TmuxSession::Cursor() const {
    std::istringstream in(Format("#{cursor_x} #{cursor_y}"));
    Position position;
    in >> position.column >> position.row;
    return {position.column + 1, position.row + 1};
}

std::string TmuxSession::Format(const std::string& format) const {
    std::string value = Tmux({"display-message", "-p", "-t", session_, format});
    while (!value.empty() && value.back() == '\n') value.pop_back();
    return value;
}

bool TmuxSession::PaneDead() const { return Format("#{pane_dead}") == "1"; }

void TmuxSession::SendKeys(const std::vector<std::string>& keys) const {
    std::vector<std::string> arguments{"send-keys", "-t", session_};
    arguments.insert(arguments.end(), keys.begin(), keys.end());
    Tmux(arguments);
}

void TmuxSession::SendText(const std::string& text) const {
    Tmux({"send-keys", "-l", "-t", session_, text});
}

bool TmuxSession::WaitUntil(const std::function<bool()>& ready, double seconds) const {
    const double deadline = Now() + seconds;
    while (true) {
        if (ready()) return true;
        if (Now() > deadline) return ready();
        Pause();
    }
}

bool TmuxSession::WaitForText(const std::string& text, double seconds) const {
    return WaitUntil([&] { return CaptureText().find(text) != std::string::npos; }, seconds);
}

std::string TmuxSession::Dump() const {
    std::ostringstream out;
    try {
        out << "pane " << session_ << " on " << socket_ << ": cursor "
            << Format("#{cursor_x},#{cursor_y} (0-based) dead=#{pane_dead} "
                      "status=#{pane_dead_status} size=#{pane_width}x#{pane_height}")
            << "\n";
        std::istringstream lines(CaptureText());
        std::string line;
        for (int row = 1; std::getline(lines, line); ++row) out << row << "\t|" << line << "|\n";
    } catch (const std::exception& error) {
        out << "(no pane: " << error.what() << ")\n";
    }
    return out.str();
}

}  // namespace testing_support
