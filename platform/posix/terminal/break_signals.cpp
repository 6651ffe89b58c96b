// The signals of the run. The break handler only stores a flag, looked at by the screen writes
// and the ends; handlers restart interrupted calls, so a break never fails a file operation.
#include "platform/posix/terminal/break_signals.h"

#include <cerrno>

#include "platform/host_services.h"
#include "platform/posix/list_replace/replaced_file.h"
#include "platform/posix/terminal/fatal_signals.h"
#include "platform/posix/terminal/terminal.h"

namespace posix {

namespace {

volatile sig_atomic_t breakRequest = 0;

void OnInterrupt(int) {
    breakRequest = 1;
}

// Installed with SA_RESETHAND: the signal raised again here is held until the handler
// returns and then takes its default action, so whoever sent it sees the process end by it.
// A fault returns to the faulting instruction, which meets the default action the same way.
void OnTermination(int signal) {
    const int savedErrno = errno;
    DropPendingName();
    RestoreTerminal();
    raise(signal);
    errno = savedErrno;
}

void Install(int signal, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = flags;
    action.sa_mask = FatalSignalSet();
    sigaction(signal, &action, nullptr);
}

bool TakesItsDefault(int signal) {
    struct sigaction current {};
    return sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_DFL;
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

void StartBreakWatch() {
    Install(SIGINT, OnInterrupt, SA_RESTART);
    ForEachFatalSignal(InstallTermination);
    Install(SIGQUIT, SIG_IGN, 0);
    Install(SIGTSTP, SIG_IGN, 0);
}

}  // namespace posix

namespace platform {

bool BreakRequested() {
    return posix::breakRequest != 0;
}
void ClearBreakRequest() {
    posix::breakRequest = 0;
}

}  // namespace platform
