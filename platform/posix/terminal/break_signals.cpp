// The signals of the run. The break handler only stores a flag, looked at by the screen writes
// and the ends; handlers restart interrupted calls, so a break never fails a file operation.
#include "platform/posix/terminal/break_signals.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/host_services.h"
#include "platform/operator_notes.h"
#include "platform/posix/list_replace/replaced_file.h"
#include "platform/posix/posix_calls.h"
#include "platform/posix/terminal/fatal_signals.h"
#include "platform/posix/terminal/terminal.h"

namespace posix {

namespace {

struct SignalWatch {
    volatile sig_atomic_t breakRequest = 0;
    // Cleared when a signal's handling could not be set as asked: that signal could then end
    // the run with the terminal changed, so the display takes no terminal over.
    bool everyOneSet = true;
};

SignalWatch signalWatch;

void OnInterrupt(int) {
    signalWatch.breakRequest = 1;
}

// Installed with SA_RESETHAND: the signal raised again here is held until the handler
// returns and then takes its default action, so whoever sent it sees the process end by it.
// A fault returns to the faulting instruction, which meets the default action the same way.
void OnTermination(int signal) {
    const int savedErrno = errno;
    DropPendingName();
    if (!RestoreTerminal()) TellTerminalNotRestored();
    SystemRaise(signal);
    errno = savedErrno;
}

// The first signal whose handling could not be set is told, with the host's reason.
void NoteUnset(int signal, int error) {
    if (!signalWatch.everyOneSet) return;
    signalWatch.everyOneSet = false;
    notes::NoteDisplayWarning("cannot set how signal " + std::to_string(signal) + " is handled (" +
                              std::strerror(error) +
                              "); the run draws no screen, so that signal cannot end it with the "
                              "terminal's settings changed");
}

void Install(int signal, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = flags;
    action.sa_mask = FatalSignalSet();
    if (SystemSignalAction(signal, &action, nullptr) != 0) NoteUnset(signal, errno);
}

// A handling that cannot be asked counts as not set: the signal may end the run by it.
bool TakesItsDefault(int signal) {
    struct sigaction current {};
    if (SystemSignalAction(signal, nullptr, &current) != 0) {
        NoteUnset(signal, errno);
        return false;
    }
    return current.sa_handler == SIG_DFL;
}

// A signal ignored when the program starts stays ignored, as whoever started it asked (nohup
// ignores SIGHUP); one already handled (by a sanitizer or a fuzzing harness around this code)
// keeps its handler.
void InstallTermination(int signal) {
    // glibc spells SA_RESETHAND as an unsigned constant; sa_flags is an int.
    if (TakesItsDefault(signal)) {
        Install(signal, OnTermination, static_cast<int>(SA_RESTART | SA_RESETHAND));
    }
}

}  // namespace

void IgnoreSignal(int signal) {
    Install(signal, SIG_IGN, 0);
}

void StartBreakWatch() {
    Install(SIGINT, OnInterrupt, SA_RESTART);
    ForEachFatalSignal(InstallTermination);
    IgnoreSignal(SIGQUIT);
    IgnoreSignal(SIGTSTP);
}

bool EverySignalWatched() {
    return signalWatch.everyOneSet;
}

}  // namespace posix

namespace platform {

bool BreakRequested() {
    return posix::signalWatch.breakRequest != 0;
}
void ClearBreakRequest() {
    posix::signalWatch.breakRequest = 0;
}

}  // namespace platform
