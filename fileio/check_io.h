// IoStatus, CheckIo and RunError: the one way a failed file operation ends the run, with the
// "Runtime error" stop line and the number as exit status; EndProgram, the one normal end.
#pragma once

#include <cstdint>
#include <string>

#include "fileio/check_site.h"
#include "platform/dos_error.h"

// The error number of the last failed file operation; None when the last one succeeded.
extern DosError IoStatus;

// Closes the screen, writes "Runtime error NNN at XXXX:XXXX." to standard output, then the
// operator's notes to standard error, and ends the program with the number's low 8 bits.
// CheckIo and RunError call it with their caller's site.
[[noreturn]] void RunErrorAt(std::uint16_t number, CheckSite site);

// Runs after each file operation the run checks: the console sends there what it held back.
using FileOperationHook = void (*)();
extern FileOperationHook fileOperationHook;
void SetFileOperationHook(FileOperationHook hook);

// The location built-ins stand in the default arguments, so the site is the caller's line.
// Returns when IoStatus is None; otherwise RunError with that number.
inline void CheckIo(const char* file = __builtin_FILE(), std::uint32_t line = __builtin_LINE()) {
    if (IoStatus != DosError::None) RunErrorAt(DosErrorNumber(IoStatus), CheckSite{file, line});
    if (fileOperationHook != nullptr) fileOperationHook();
}
[[noreturn]] inline void RunError(std::uint16_t number, const char* file = __builtin_FILE(),
                                  std::uint32_t line = __builtin_LINE()) {
    RunErrorAt(number, CheckSite{file, line});
}
[[noreturn]] inline void RunError(DosError error, const char* file = __builtin_FILE(),
                                  std::uint32_t line = __builtin_LINE()) {
    RunErrorAt(DosErrorNumber(error), CheckSite{file, line});
}

// Ends the run with the status, the operator's notes on standard error and no stop line.
[[noreturn]] void EndProgram(std::uint8_t status);

// Runs first at every end (EndProgram or RunError), once: the console acts on a waiting break
// there and closes the screen.
using EndHook = void (*)();
void SetEndHook(EndHook hook);

// A run that only checks ends in its report instead: called after the end hook with the stop's
// number (stopped) or the end's status, in place of the stop line and the notes. Never returns.
using CheckEnd = void (*)(std::uint16_t number, bool stopped);
void SetCheckEnd(CheckEnd end);

// The warnings of the operator's notes, added to out one line each after a stop's reason, at
// every end but an out-of-memory stop; by default the host's alone. The run sets its own, which
// take the host's in among them.
using AddWarnings = void (*)(std::string& out);
void SetWarnings(AddWarnings add);
// The warnings alone to standard error, as a check's report ends.
void WriteWarnings();

// A failed allocation anywhere stops like a failed file operation, with 8 (insufficient
// memory), instead of ending without a stop line and with the terminal in the run's settings.
// The end does not allocate.
void StopOnFailedAllocation();
