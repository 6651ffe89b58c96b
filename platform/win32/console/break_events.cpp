// The break key on Windows. The system calls the control handler on a thread of its own; the
// handler only stores a flag, which the run looks at at its screen writes and its ends.
#include "platform/win32/console/break_events.h"

#include <atomic>

#include "platform/host_services.h"
#include "platform/win32/windows_api.h"

namespace win32 {

namespace {

std::atomic<bool> breakRequest{false};

// Closing the console window, logging off and shutting down keep the system's own handling.
BOOL WINAPI OnControlEvent(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
    breakRequest = true;
    return TRUE;
}

}  // namespace

void StartBreakWatch() {
    SetConsoleCtrlHandler(OnControlEvent, TRUE);
}

}  // namespace win32

namespace platform {

bool BreakRequested() {
    return win32::breakRequest;
}
void ClearBreakRequest() {
    win32::breakRequest = false;
}

}  // namespace platform
