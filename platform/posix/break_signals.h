// The signals of the run: Ctrl-C raises the break request, the quit and suspend signals do
// nothing, and SIGTERM or SIGHUP put the terminal back before ending the process by themselves.
#pragma once

namespace posix {

// Installs the handlers; the request itself is read through host::BreakRequested.
void StartBreakWatch();

}  // namespace posix
