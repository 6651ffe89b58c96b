// The signals whose default ends the program.
#include "platform/posix/terminal/fatal_signals.h"

namespace posix {

namespace {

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

template <typename Each>
void EachFatalSignal(Each each) {
    for (const int signal : FatalSignals) each(signal);
#ifdef SIGRTMIN
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) each(signal);
#endif
}

}  // namespace

void ForEachFatalSignal(void (*each)(int signal)) {
    EachFatalSignal(each);
}

sigset_t FatalSignalSet() {
    sigset_t set;
    sigemptyset(&set);
    EachFatalSignal([&set](int signal) { sigaddset(&set, signal); });
    return set;
}

}  // namespace posix
