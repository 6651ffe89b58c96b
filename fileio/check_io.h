// IoStatus, CheckIo and RunError: the one way a failed file operation ends the run, with the
// "Runtime error" stop line and the number as exit status.
#pragma once

#include <cstdint>

#include "platform/dos_error.h"

// One call of CheckIo or RunError in the program. It is taken from the caller's source
// location; the stop line shows it as a file number and a line number.
struct CheckSite {
    const char* File;
    std::uint32_t Line;
};

// The error number of the last failed file operation; None when the last one succeeded.
extern DosError IoStatus;

// The site is the caller's: the location built-ins stand directly in the default arguments,
// where they take the place of the call.

// Closes the screen, writes "Runtime error NNN at XXXX:XXXX." to standard output, then the
// operator's notes to standard error, and ends the program with the number's low 8 bits.
[[noreturn]] void RunErrorAt(std::uint16_t number, CheckSite site);

// Returns when IoStatus is None; otherwise RunError with that number and this site.
inline void CheckIo(const char* file = __builtin_FILE(), std::uint32_t line = __builtin_LINE()) {
    if (IoStatus != DosError::None) RunErrorAt(DosErrorNumber(IoStatus), CheckSite{file, line});
}
[[noreturn]] inline void RunError(std::uint16_t number, const char* file = __builtin_FILE(),
                                  std::uint32_t line = __builtin_LINE()) {
    RunErrorAt(number, CheckSite{file, line});
}
[[noreturn]] inline void RunError(DosError error, const char* file = __builtin_FILE(),
                                  std::uint32_t line = __builtin_LINE()) {
    RunErrorAt(DosErrorNumber(error), CheckSite{file, line});
}

// The text "XXXX:XXXX" the stop line shows for a site.
struct SiteText {
    char text[10];
};
SiteText FormatCheckSite(CheckSite site);

// Every end of the run goes through EndProgram or RunError. The hook runs first, once: the
// console uses it to act on a waiting break and to close the screen.
using EndHook = void (*)();
void SetEndHook(EndHook hook);
[[noreturn]] void EndProgram(std::uint8_t status);

// A run that only checks ends in its report instead: called after the end hook with the stop's
// number (stopped) or the end's status, in place of the stop line and the notes. Never returns.
using CheckEnd = void (*)(std::uint16_t number, bool stopped);
void SetCheckEnd(CheckEnd end);

// Makes a failed allocation, anywhere in the program, a stop like a failed file operation: 8
// (insufficient memory), through RunError, where it would otherwise end the program without a
// stop line and with the terminal left in the run's settings. The end does not allocate.
void StopOnFailedAllocation();
