// The signals of the run. The break handler only stores a flag, looked at by the screen writes
// and the ends; handlers restart interrupted calls, so a break never fails a file operation.
#include "platform/posix/break_signals.h"

#include <cerrno>

#include "platform/host_services.h"
#include "platform/posix/replaced_file.h"
#include "platform/posix/terminal.h"

namespace posix {

namespace {

volatile sig_atomic_t breakRequest = 0;

// Every signal whose default ends the program, but SIGINT (the break), SIGQUIT (off, as on
// DOS) and SIGPIPE and SIGXFSZ (ignored from the start). The faults are here too: a crash
// still puts the terminal back.
constexpr int FatalSignals[] = {
    SIGHUP,    SIGTERM, SIGALRM, SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF, SIGXCPU,
    SIGABRT,   SIGILL,  SIGTRAP, SIGBUS,  SIGFPE,  SIGSEGV,   SIGSYS,
#ifdef SIGPOLL
    SIGPOLL,  // SIGIO where it ends the program; elsewhere SIGIO is ignored by default
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#if defined(SIGPWR) && defined(__linux__)
    SIGPWR,  // ignored by default on some other systems
#endif
#ifdef SIGEMT
    SIGEMT,
#endif
#ifdef SIGLOST
    SIGLOST,
#endif
};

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

template <typename Each>
void ForEachFatalSignal(Each each) {
    for (const int signal : FatalSignals) each(signal);
#ifdef SIGRTMIN
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) each(signal);
#endif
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

}  // namespace

sigset_t FatalSignalSet() {
    sigset_t set;
    sigemptyset(&set);
    ForEachFatalSignal([&set](int signal) { sigaddset(&set, signal); });
    return set;
}

void StartBreakWatch() {
    // glibc spells SA_RESETHAND as an unsigned constant; sa_flags is an int.
    const int terminationFlags = static_cast<int>(SA_RESTART | SA_RESETHAND);
    Install(SIGINT, OnInterrupt, SA_RESTART);
    // A signal ignored when the program starts stays ignored, as whoever started it asked
    // (nohup ignores SIGHUP); one already handled (by a sanitizer or a fuzzing harness around
    // this code) keeps its handler.
    ForEachFatalSignal([&](int signal) {
        if (TakesItsDefault(signal)) Install(signal, OnTermination, terminationFlags);
    });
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
