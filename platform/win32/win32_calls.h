// The system calls whose answers a test cannot make on demand, one thin wrapper each, so that a
// test build can link its own in their place; the program's own build calls the system directly.
#pragma once

#include "platform/win32/windows_api.h"

namespace win32 {

// The attributes and the reparse tag of the file a handle is open on (FileAttributeTagInfo);
// false with the system's code left for GetLastError.
bool QueryAttributeTag(HANDLE handle, DWORD& attributes, DWORD& reparseTag);

// Whether the process's token is granted the access on the file or folder by its security, as
// an open asking that access would be; true where the security cannot be read (the open will
// tell).
bool GrantsAccess(const wchar_t* path, DWORD access);

}  // namespace win32
