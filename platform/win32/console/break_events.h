// The break key on Windows: Ctrl-C and Ctrl-Break both raise the break request.
#pragma once

namespace win32 {

// Installs the console control handler; the request itself is read through
// platform::BreakRequested.
void StartBreakWatch();

}  // namespace win32
