// The signals of the run: Ctrl-C raises the break request, the quit and suspend signals do
// nothing, and every signal whose default ends the program (SIGTERM, SIGHUP, SIGALRM, SIGUSR1,
// a fault ...) puts the terminal back before ending the process by itself.
#pragma once

namespace posix {

// Ignored from now on (SIGPIPE and SIGXFSZ, from the start).
void IgnoreSignal(int signal);

// Installs the handlers; the request itself is read through platform::BreakRequested.
void StartBreakWatch();

// False once a signal's handling could not be set as asked (told to the operator): that signal
// could end the run with the terminal's settings changed, so no terminal is taken over.
bool EverySignalWatched();

}  // namespace posix
