// The signals of the run. The break handler only stores a flag, looked at by the screen writes
// and the ends; handlers restart interrupted calls, so a break never fails a file operation.
#include "platform/posix/break_signals.h"

#include <signal.h>

#include <cerrno>

#include "platform/host_services.h"
#include "platform/posix/terminal.h"

namespace posix {

namespace {

volatile sig_atomic_t breakRequest = 0;

void OnInterrupt(int) {
    breakRequest = 1;
}

// Installed with SA_RESETHAND: the signal raised again here is held until the handler
// returns and then takes its default action, so whoever sent it sees the process end by it.
void OnTermination(int signal) {
    const int savedErrno = errno;
    RestoreTerminal();
    raise(signal);
    errno = savedErrno;
}

void Install(int signal, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigemptyset(&action.sa_mask);
    sigaddset(&action.sa_mask, SIGTERM);
    sigaddset(&action.sa_mask, SIGHUP);
    sigaction(signal, &action, nullptr);
}

}  // namespace

void StartBreakWatch() {
    // glibc spells SA_RESETHAND as an unsigned constant; sa_flags is an int.
    const int terminationFlags = static_cast<int>(SA_RESTART | SA_RESETHAND);
    Install(SIGINT, OnInterrupt, SA_RESTART);
    Install(SIGTERM, OnTermination, terminationFlags);
    Install(SIGHUP, OnTermination, terminationFlags);
    Install(SIGQUIT, SIG_IGN, 0);
    Install(SIGTSTP, SIG_IGN, 0);
}

}  // namespace posix

namespace host {

bool BreakRequested() {
    return posix::breakRequest != 0;
}
void ClearBreakRequest() {
    posix::breakRequest = 0;
}

}  // namespace host
