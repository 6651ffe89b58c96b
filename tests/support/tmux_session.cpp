// A real terminal for tests: each session runs on its own private tmux server, configured so
// that a program's end leaves its picture and cursor untouched.
#include "tests/support/tmux_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <sstream>
#include <stdexcept>

#include "fixtures/host_file.h"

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

// The wait between two looks: 1 ms at first, doubling to 20 ms, so that what is ready at
// once is seen at once and a long wait does not keep tmux busy answering.
void Pause(int looks) {
    const long milliseconds = looks < 5 ? 1L << looks : 20;
    const timespec interval{0, milliseconds * 1'000'000};
    nanosleep(&interval, nullptr);
}

std::atomic<int> sessionCount{0};

struct CommandResult {
    int status = -1;
    std::string output;
    std::string error;
};

void ReadAll(int fd, std::string& into) {
    char chunk[4096];
    while (true) {
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return;
        into.append(chunk, static_cast<std::size_t>(got));
    }
}

// Runs one tmux client with a fixed environment. Output is read to its end only when asked
// for; otherwise every descriptor of the client is /dev/null.
CommandResult RunTmuxCommand(const std::vector<std::string>& words, bool readOutput) {
    std::vector<char*> argv;
    std::vector<std::string> copies = words;
    for (std::string& word : copies) argv.push_back(word.data());
    argv.push_back(nullptr);
    std::string locale = "LC_ALL=C.UTF-8";
    std::string path = "PATH=/usr/bin:/bin";
    std::string term = "TERM=xterm";
    std::string tmpdir = std::string("TMUX_TMPDIR=") +
                         (std::getenv("TMUX_TMPDIR") ? std::getenv("TMUX_TMPDIR") : "/tmp");
    char* envp[] = {locale.data(), path.data(), term.data(), tmpdir.data(), nullptr};

    int out[2] = {-1, -1};
    int err[2] = {-1, -1};
    if (readOutput && (pipe(out) != 0 || pipe(err) != 0)) throw std::runtime_error("pipe");
    const pid_t child = vfork();  // the child makes system calls alone until it execs
    if (child < 0) throw std::runtime_error("vfork");
    if (child == 0) {
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(readOutput ? out[1] : null, 1);
        dup2(readOutput ? err[1] : null, 2);
        if (readOutput) {
            close(out[0]);
            close(err[0]);
            // Only the standard descriptors lead to the pipes: a server the command starts
            // puts those on /dev/null, so the output ends with the command.
            close(out[1]);
            close(err[1]);
        }
        execve(argv[0], argv.data(), envp);
        _exit(127);
    }
    CommandResult result;
    if (readOutput) {
        close(out[1]);
        close(err[1]);
        ReadAll(out[0], result.output);  // tmux's answers are small: stderr cannot fill up
        ReadAll(err[0], result.error);
        close(out[0]);
        close(err[0]);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// Servers of test processes that died before their sessions were killed (a crash, a
// timeout): named after a process that is gone. Only our own names are touched.
void RemoveStaleServers(const std::string& socketPath) {
    const std::filesystem::path folder = std::filesystem::path(socketPath).parent_path();
    const std::string prefix = "zorbu-test-";
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        const long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
        if (pid <= 0 || kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        RunTmuxCommand({FindTmux(), "-L", name, "kill-server"}, false);
        unlink(entry.path().c_str());
    }
}

}  // namespace

bool TmuxAvailable() {
    return !FindTmux().empty();
}

TmuxSession::TmuxSession(const PaneRun& run) {
    const int number = sessionCount++;
    socket_ = "zorbu-test-" + std::to_string(getpid()) + "-" + std::to_string(number);
    session_ = "pane" + std::to_string(number);
    fixtures::WriteHostFile(folder_.Path("tmux.conf"), Configuration);
    // Held open for reading and writing, so a notice's writer never waits for a reader and the
    // end of one writer is no end of the notices.
    const std::string notices = folder_.Path("notices");
    if (mkfifo(notices.c_str(), 0600) != 0) throw std::runtime_error("mkfifo " + notices);
    notices_ = open(notices.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (notices_ < 0) throw std::runtime_error("cannot open " + notices);

    // The new session tells its server's pid and socket, so neither costs a client of its own.
    std::vector<std::string> arguments{"new-session",
                                       "-d",
                                       "-P",
                                       "-F",
                                       "#{pid} #{socket_path}",
                                       "-s",
                                       session_,
                                       "-x",
                                       std::to_string(run.columns),
                                       "-y",
                                       std::to_string(run.rows),
                                       "--",
                                       "/usr/bin/env",
                                       "-i",
                                       "NOTICE=" + notices};
    for (const auto& [name, value] : run.environment) arguments.push_back(name + "=" + value);
    arguments.insert(arguments.end(), run.command.begin(), run.command.end());
    std::istringstream started(Tmux(arguments));
    long server = 0;
    started >> server;
    std::getline(started >> std::ws, socketPath_);
    server_ = static_cast<int>(server);
    if (server_ > 0) serverHandle_ = static_cast<int>(syscall(SYS_pidfd_open, server_, 0));
    static std::once_flag swept;
    std::call_once(swept, [&] { RemoveStaleServers(socketPath_); });
}

TmuxSession::~TmuxSession() {
    // The server ends its session as kill-session would, and is waited for through its pid's
    // handle, without a client to start; without a handle, a client ends the session.
    bool ended = false;
    if (serverHandle_ >= 0 && kill(server_, SIGTERM) == 0) {
        pollfd gone{serverHandle_, POLLIN, 0};
        ended = poll(&gone, 1, 15'000) == 1;
    }
    if (!ended) {
        try {
            Tmux({"kill-session", "-t", session_});
        } catch (...) {
        }
    }
    if (serverHandle_ >= 0) close(serverHandle_);
    close(notices_);
    // The server does not remove its socket when it ends with its last session.
    if (!socketPath_.empty()) unlink(socketPath_.c_str());
}

std::string TmuxSession::Tmux(const std::vector<std::string>& arguments) const {
    const std::string tmux = FindTmux();
    if (tmux.empty()) throw std::runtime_error("tmux not found");
    std::vector<std::string> words{tmux, "-L", socket_, "-f", folder_.Path("tmux.conf")};
    words.insert(words.end(), arguments.begin(), arguments.end());
    const CommandResult result = RunTmuxCommand(words, true);
    if (result.status != 0) {
        throw std::runtime_error("tmux " + (arguments.empty() ? "" : arguments[0]) +
                                 " failed: " + result.error);
    }
    return result.output;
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

bool TmuxSession::PaneDead() const {
    return Format("#{pane_dead}") == "1";
}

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
    for (int looks = 0;; ++looks) {
        if (ready()) return true;
        if (Now() > deadline) return ready();
        Pause(looks);
    }
}

bool TmuxSession::WaitForNotice(const std::string& notice, double seconds) const {
    const double deadline = Now() + seconds;
    while (true) {
        for (std::size_t end; (end = unread_.find('\n')) != std::string::npos;) {
            seen_.insert(unread_.substr(0, end));
            unread_.erase(0, end + 1);
        }
        if (seen_.count(notice) != 0) return true;
        const double left = deadline - Now();
        if (left <= 0) return false;
        pollfd written{notices_, POLLIN, 0};
        if (poll(&written, 1, static_cast<int>(left * 1000) + 1) < 0 && errno != EINTR) {
            return false;
        }
        char chunk[512];
        const ssize_t got = read(notices_, chunk, sizeof chunk);
        if (got > 0) unread_.append(chunk, static_cast<std::size_t>(got));
    }
}

bool TmuxSession::WaitForText(const std::string& text, double seconds) const {
    return WaitUntil([&] { return CaptureText().find(text) != std::string::npos; }, seconds);
}

std::string TmuxSession::Dump() const {
    std::ostringstream out;
    try {
        out << "pane " << session_ << " on " << socket_ << ": cursor "
            << Format(
                   "#{cursor_x},#{cursor_y} (0-based) dead=#{pane_dead} "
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
