// What the Windows file services share: handles in the seam's form, refusals with their reasons
// noted, and the checks every opened file passes before a byte is read or written.
#pragma once

#include <string_view>

#include "platform/dos_error.h"
#include "platform/file_handle.h"
#include "platform/win32/host_errors.h"
#include "platform/win32/windows_api.h"

namespace win32 {

// Compatibility mode: no sharing restriction is asked for.
constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE;

HANDLE SystemHandle(platform::Handle handle);
platform::Handle HostHandle(HANDLE handle);

// Whether a run only checks: it creates, cuts and writes nothing.
bool CreatesNothing();

DosError CloseAfterFailure(HANDLE handle, DosError error);

// The system's refusal of the last call on an open file, in its own words.
DosError RefusedOnHandle(HostCall call);

// A refusal of DOS's own rules: 5, with the reason noted for the host path shown.
DosError RefusedByRule(std::string_view shownPath, std::string_view reason);

// The same for what the entry is (a device, a folder, a link), which no access would open.
DosError RefusedForWhatItIs(std::string_view shownPath, std::string_view reason);

// Whether a reparse tag makes its file stand for another name (a symbolic link, a junction);
// a deduplicated or cloud file is an ordinary file.
bool IsNameSurrogate(DWORD attributes, DWORD reparseTag);

// What was opened must be a disk file, and one that may be written when it is to be: the system
// refuses a read-only file itself, except to an administrator on some hosts, whom DOS's
// attribute binds all the same. Closes the handle when it refuses.
DosError CheckOpened(HANDLE opened, bool writable, std::string_view shownPath);

// What was opened without following a reparse point must not be one that stands for another
// name, nor a folder. Closes the handle when it refuses.
DosError CheckNotALink(HANDLE opened, std::string_view shownPath);

}  // namespace win32
