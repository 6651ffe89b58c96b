// The signals whose default ends the program, in one list: the break watch puts the terminal
// back before each ends the process, and the terminal's own restore is shielded from them.
#pragma once

#include <signal.h>

namespace posix {

// The signals that end the program after the terminal is put back; blocked while it is.
sigset_t FatalSignalSet();

// Calls each with every one of them.
void ForEachFatalSignal(void (*each)(int signal));

}  // namespace posix
