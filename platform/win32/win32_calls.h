// The system calls whose answers a test cannot make on demand, one thin wrapper each, so that a
// test build can link its own in their place; the program's own build calls the system directly.
#pragma once

#include "platform/win32/windows_api.h"

namespace win32 {

// The attributes and the reparse tag of the file a handle is open on (FileAttributeTagInfo);
// false with the system's code left for GetLastError.
bool QueryAttributeTag(HANDLE handle, DWORD& attributes, DWORD& reparseTag);

}  // namespace win32
