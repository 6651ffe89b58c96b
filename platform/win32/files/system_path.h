// A DOS path as the system is asked about it: DOS's rules applied by the program first (trailing
// dots and blanks dropped, names DOS cannot spell refused, "." and ".." applied), then the whole
// path in the system's long form ("\\?\C:\BBS\TEXT"), which the system takes as it is, of any
// length, with no rule of its own about names.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_error.h"
#include "platform/win32/host_errors.h"

namespace win32 {

struct SystemPath {
    std::string shown;              // "C:\BBS\TEXT\FREEDL.TXT", "C:\" at the root
    std::vector<std::size_t> ends;  // where each component ends in shown
    std::wstring wide;              // "\\?\C:\BBS\TEXT\FREEDL.TXT"

    std::size_t Count() const { return ends.size(); }
    // The folder that holds component index, as shown ("C:\" for the first).
    std::string_view ShownFolderOf(std::size_t index) const;
    std::string_view Component(std::size_t index) const;
};

// Whether the system has the drive (0 = A).
bool DriveExists(std::uint8_t drive);

// A reserved device name as the last component (CON, NUL, COM1 ..., with any extension), or a
// path in the device namespace: never opened, so no device is ever woken or waited on. Asked of
// the DOS text before any conversion, as the system would ask it of the text.
bool NamesDevice(std::string_view dosPath);

// DOS's rules, then the long form: 3 where the path names nothing the system can be asked about
// (a name DOS cannot spell, a drive that does not exist, a relative name under a current
// directory DOS cannot spell), with the reason noted. The walk's start is noted either way.
DosError ResolveSystemPath(std::string_view dosPath, SystemPath& path);

// The folder holding the last component, in the long form ("\\?\C:\BBS\TEXT").
std::wstring FolderOf(const SystemPath& path);

// The system refused the path with this code at this call: its DOS number, with the reason
// noted from where the walk stopped: the folder reached and the name missing from it, an entry
// that is not a folder, or the system's own words.
DosError RefusedPath(const SystemPath& path, std::uint32_t code, HostCall call);

}  // namespace win32
