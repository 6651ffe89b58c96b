// The signals of the run: Ctrl-C raises the break request, the quit and suspend signals do
// nothing, and every signal whose default ends the program (SIGTERM, SIGHUP, SIGALRM, SIGUSR1,
// a fault ...) puts the terminal back before ending the process by itself.
#pragma once

namespace posix {

// Installs the handlers; the request itself is read through platform::BreakRequested.
void StartBreakWatch();

}  // namespace posix
