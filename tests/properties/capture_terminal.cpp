// The captured terminal: every function of platform/posix/terminal.h, keeping the bytes in
// memory instead of sending them to /dev/tty. Linked as an object, it stands in for the
// library's terminal.cpp, which is then never pulled in.
#include "tests/properties/capture_terminal.h"

#include "platform/posix/terminal/terminal.h"

namespace {

struct CapturedTerminal {
    bool open = false;
    std::string sent;
    std::string reset;
};

CapturedTerminal captured;

}  // namespace

namespace posix {

bool OpenTerminal() {
    captured.open = true;
    return true;
}

TerminalSize QueryTerminalSize() {
    return TerminalSize{properties::CaptureColumns, properties::CaptureRows};
}

void SetTerminalReset(std::string_view bytes) {
    captured.reset = bytes;
}

void WriteTerminal(const char* bytes, std::size_t count) {
    if (captured.open) captured.sent.append(bytes, count);
}

void DiscardTerminalInput() {}

bool RestoreTerminal() {
    if (!captured.open) return true;
    captured.sent += captured.reset;
    captured.open = false;
    return true;
}

void TellTerminalNotRestored() {}

void CloseTerminal() {
    RestoreTerminal();
}

}  // namespace posix

namespace properties {

std::string TakeTerminalOutput() {
    std::string bytes;
    bytes.swap(captured.sent);
    return bytes;
}

}  // namespace properties
