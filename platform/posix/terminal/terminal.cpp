// The controlling terminal: its descriptor, the settings found at start-up and the one
// restore that every end of the run reaches, the termination signals' handler included.
#include "platform/posix/terminal/terminal.h"

#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/operator_notes.h"
#include "platform/posix/interrupted_calls.h"
#include "platform/posix/posix_calls.h"
#include "platform/posix/terminal/fatal_signals.h"

namespace posix {

namespace {

struct TerminalState {
    int Fd = -1;
    termios Saved{};
    // Set while the run's settings are in place; the restore clears it.
    volatile sig_atomic_t Changed = 0;
    char Reset[32] = {};
    std::size_t ResetLength = 0;
};

TerminalState terminal;

// Said when the saved settings cannot be put back; from a signal's handler without the host's
// reason, which cannot be had there without allocating.
constexpr std::string_view NotRestored = "cannot put the terminal's settings back";
constexpr std::string_view Remedy = "; stty sane restores them";

int SetSettings(int fd, const termios& settings) {
    return RestartInterrupted([&] { return SystemSetTerminalSettings(fd, TCSANOW, &settings); });
}

}  // namespace

bool OpenTerminal() {
    const int fd =
        RestartInterrupted([] { return SystemOpen("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC, 0); });
    if (fd < 0) return false;
    // A run in the background of an interactive shell (zorbu &) is headless, as under cron:
    // taking the terminal over from there would have the shell stop it until fg.
    if (SystemForegroundGroup(fd) != getpgrp()) {
        SystemClose(fd);
        return false;
    }
    termios saved{};
    if (SystemGetTerminalSettings(fd, &saved) != 0) {
        SystemClose(fd);
        return false;
    }
    termios run = saved;
    run.c_lflag &= static_cast<tcflag_t>(~(ECHO | ECHONL));
    // ISIG keeps Ctrl-C a signal; NOFLSH keeps the picture already sent and the typed keys,
    // which only the break itself discards.
    run.c_lflag |= ISIG | NOFLSH;
    run.c_cc[VQUIT] = _POSIX_VDISABLE;
    run.c_cc[VSUSP] = _POSIX_VDISABLE;
#ifdef VDSUSP
    run.c_cc[VDSUSP] = _POSIX_VDISABLE;
#endif
    terminal.Fd = fd;
    terminal.Saved = saved;
    // Marked before the change, so a termination signal in between restores what was saved.
    terminal.Changed = 1;
    if (SetSettings(fd, run) != 0) {
        terminal.Changed = 0;
        terminal.Fd = -1;
        SystemClose(fd);
        return false;
    }
    return true;
}

TerminalSize QueryTerminalSize() {
    TerminalSize size;
    winsize window{};
    if (terminal.Fd >= 0 && SystemTerminalWindow(terminal.Fd, &window) == 0) {
        size.Columns = window.ws_col;
        size.Rows = window.ws_row;
    }
    return size;
}

void SetTerminalReset(std::string_view bytes) {
    terminal.ResetLength = bytes.size() < sizeof terminal.Reset ? bytes.size() : 0;
    std::memcpy(terminal.Reset, bytes.data(), terminal.ResetLength);
}

void WriteTerminal(const char* bytes, std::size_t count) {
    if (terminal.Fd >= 0) WriteEveryByte(terminal.Fd, bytes, count, SystemWriteTerminal);
}

void DiscardTerminalInput() {
    if (terminal.Fd < 0 || SystemFlushTerminal(terminal.Fd, TCIFLUSH) == 0) return;
    // Keys the break was to drop would reach the shell next, perhaps as a command.
    notes::NoteDisplayWarning("cannot drop the keys typed ahead (" +
                              std::string(std::strerror(errno)) + "); the next program reads them");
}

bool RestoreTerminal() {
    if (terminal.Changed == 0) return true;
    // A run put into the background meanwhile puts the terminal back all the same: with
    // SIGTTOU held off, the restore is not stopped for it.
    sigset_t output;
    sigemptyset(&output);
    sigaddset(&output, SIGTTOU);
    sigset_t previous;
    SystemSignalMask(SIG_BLOCK, &output, &previous);
    WriteEveryByte(terminal.Fd, terminal.Reset, terminal.ResetLength, SystemWriteTerminal);
    const bool restored = SetSettings(terminal.Fd, terminal.Saved) == 0;
    const int error = errno;
    terminal.Changed = 0;
    SystemSignalMask(SIG_SETMASK, &previous, nullptr);
    errno = error;
    return restored;
}

void TellTerminalNotRestored() {
    constexpr std::string_view Prefix = "zorbu: warning: ";
    WriteEveryByte(2, Prefix.data(), Prefix.size());
    WriteEveryByte(2, NotRestored.data(), NotRestored.size());
    WriteEveryByte(2, Remedy.data(), Remedy.size());
    WriteEveryByte(2, "\n", 1);
}

void CloseTerminal() {
    if (terminal.Fd < 0) return;
    const sigset_t termination = FatalSignalSet();
    sigset_t previous;
    SystemSignalMask(SIG_BLOCK, &termination, &previous);
    const bool restored = RestoreTerminal();
    const int error = errno;
    SystemClose(terminal.Fd);
    terminal.Fd = -1;
    SystemSignalMask(SIG_SETMASK, &previous, nullptr);
    // Told with the other notes, after the stop line.
    if (!restored) {
        notes::NoteDisplayWarning(std::string(NotRestored) + " (" + std::strerror(error) + ")" +
                                  std::string(Remedy));
    }
}

}  // namespace posix
