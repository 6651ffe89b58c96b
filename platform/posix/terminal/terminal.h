// The controlling terminal: opened once, its settings saved in one place and put back by one
// idempotent restore that the normal end and the termination signals share.
#pragma once

#include <cstddef>
#include <string_view>

namespace posix {

// Opens /dev/tty, saves its settings and puts the run's in place: typed keys not echoed but
// kept queued, Ctrl-C raising SIGINT without flushing anything, the quit and suspend keys
// off. False, with nothing changed, when there is no terminal to be had.
bool OpenTerminal();

// Columns and rows as the terminal reports them; 0 for what it does not report.
struct TerminalSize {
    int Columns = 0;
    int Rows = 0;
};
TerminalSize QueryTerminalSize();

// The bytes the restore sends before the settings go back (colour and scroll-region resets),
// at most 32. Set before the first byte is drawn.
void SetTerminalReset(std::string_view bytes);

// Sends every byte, retrying partial writes and interrupted calls. Gives up silently when the
// terminal has gone away: the screen reports no error.
void WriteTerminal(const char* bytes, std::size_t count);

// Drops the keys typed and not yet read; where they cannot be, the operator's notes say so.
void DiscardTerminalInput();

// Sends the reset bytes and puts the saved settings back, once; false, errno telling why, when
// the settings could not be put back. Async-signal-safe.
bool RestoreTerminal();

// Tells the operator on standard error that the settings could not be put back, from where no
// reason can be given (a termination signal's handler). Async-signal-safe.
void TellTerminalNotRestored();

// RestoreTerminal, shielded from the termination signals, then the terminal closed. Settings
// that could not be put back are told with the operator's notes, with the host's reason.
void CloseTerminal();

}  // namespace posix
