// File services on Windows: attributes, open, create, read, write, size and close through the
// Win32 file API, with DOS's rules for read-only files and for names that are not disk files.
#include <cstring>
#include <string>

#include "common/ascii_case.h"
#include "platform/host_services.h"
#include "platform/operator_notes.h"
#include "platform/win32/host_errors.h"
#include "platform/win32/windows_api.h"

namespace platform {

namespace {

using win32::DosErrorFromWin32;
using win32::HostCall;

// Compatibility mode: no sharing restriction is asked for.
constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE;
// FREEDL.TXT is held by the run writing it: others may read it, but a second run's create
// meets a sharing violation (5) before anything is cut, and never mixes its blocks in.
constexpr DWORD ShareReading = FILE_SHARE_READ;

// A run that only checks: creates, cuts and writes nothing.
bool createNothing = false;

// The bits DOS knows; volume labels do not exist on a Windows file system.
constexpr DWORD DosAttributeBits = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                                   FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DIRECTORY |
                                   FILE_ATTRIBUTE_ARCHIVE;

// The path as the system sees it: up to its first NUL, as on DOS.
std::string SystemPath(std::string_view dosPath) {
    const std::size_t end = dosPath.find('\0');
    return std::string(dosPath.substr(0, end));
}

bool EqualsIgnoringCase(std::string_view text, std::string_view upper) {
    if (text.size() != upper.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (UpperCaseByte(text[i]) != upper[i]) return false;
    }
    return true;
}

// A reserved device name as the last component (with any extension, in any folder), or a
// path in the device namespace: never opened, so no device is ever woken or waited on.
bool NamesDevice(std::string_view path) {
    if (path.substr(0, 4) == "\\\\.\\" || path.substr(0, 4) == "//./") return true;
    const std::size_t slash = path.find_last_of("\\/:");
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    name = name.substr(0, name.find('.'));
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    for (const char* device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$", "CLOCK$"}) {
        if (EqualsIgnoringCase(name, device)) return true;
    }
    if (name.size() == 4 && name[3] >= '1' && name[3] <= '9') {
        const std::string_view stem = name.substr(0, 3);
        return EqualsIgnoringCase(stem, "COM") || EqualsIgnoringCase(stem, "LPT");
    }
    return false;
}

HANDLE SystemHandle(Handle handle) {
    return LongToHandle(handle);
}

// Kernel handles keep their value within 32 bits, so the host's int holds one whole.
Handle HostHandle(HANDLE handle) {
    return static_cast<Handle>(HandleToLong(handle));
}

DosError CloseAfterFailure(HANDLE handle, DosError error) {
    CloseHandle(handle);
    return error;
}

// The system's refusal, in its own words, as its DOS number; path is empty for an open file.
DosError Refused(std::string_view path, HostCall call) {
    const DWORD code = GetLastError();
    notes::NoteRefusal(path, win32::HostReason(code));
    return DosErrorFromWin32(code, call);
}

DosError LastError(HostCall call) {
    return Refused("", call);
}

// A refusal of DOS's own rules.
DosError RefusedByRule(std::string_view path, const char* reason) {
    notes::NoteRefusal(path, reason);
    return DosError::AccessDenied;
}

// What was opened must be a disk file, and one that may be written when it is to be: the
// system refuses a read-only file itself, except to an administrator on some hosts, whom DOS's
// attribute binds all the same.
DosError CheckOpened(HANDLE opened, bool writable, const std::string& path) {
    if (GetFileType(opened) != FILE_TYPE_DISK) {
        return CloseAfterFailure(opened, RefusedByRule(path, "it is not a disk file"));
    }
    if (!writable) return DosError::None;
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(opened, &information)) {
        return CloseAfterFailure(opened, Refused(path, HostCall::Open));
    }
    if ((information.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) {
        return CloseAfterFailure(opened,
                                 RefusedByRule(path, "it is read-only, and is opened for writing"));
    }
    return DosError::None;
}

// A check in place of making a new file: the folder that would hold it must be one. The handle
// is the null device's, so it closes like any other.
DosError CheckNewFile(const std::string& path, Handle& handle) {
    const std::size_t slash = path.find_last_of("\\/:");
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const DWORD attributes = GetFileAttributesA(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return Refused(folder, HostCall::Create);
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        notes::NoteNotAFolder(folder);
        return DosError::PathNotFound;
    }
    const HANDLE null = CreateFileA("NUL", GENERIC_WRITE, ShareAll, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (null == INVALID_HANDLE_VALUE) return LastError(HostCall::Create);
    handle = HostHandle(null);
    return DosError::None;
}

}  // namespace

void CreateAndWriteNothing() {
    createNothing = true;
}

std::string_view OutputPlan() {
    return {};
}

DosError LookUpAttributes(std::string_view dosPath, std::uint8_t& attributes) {
    attributes = 0;
    const std::string path = SystemPath(dosPath);
    const DWORD found = GetFileAttributesA(path.c_str());
    if (found == INVALID_FILE_ATTRIBUTES) {
        const DWORD code = GetLastError();
        if (code == ERROR_ACCESS_DENIED) {
            // The folder holding the name may not be read: said once, as the lookup counts as
            // not found.
            const std::size_t slash = path.find_last_of("\\/");
            notes::NoteUnreadableFolder(slash == std::string::npos ? "." : path.substr(0, slash),
                                        win32::HostReason(code));
            return DosErrorFromWin32(code, HostCall::Lookup);
        }
        SetLastError(code);
        return Refused(path, HostCall::Lookup);
    }
    notes::NoteResolved(path);
    attributes = static_cast<std::uint8_t>(found & DosAttributeBits);
    return DosError::None;
}

bool NamesFile(std::string_view dosPath) {
    std::uint8_t attributes = 0;
    if (LookUpAttributes(dosPath, attributes) != DosError::None) return false;
    return (attributes & (AttrDirectory | AttrVolumeLabel)) == 0;
}

// The system answers each query afresh; a search needs nothing more.
void BeginFileSearch() {}
void EndFileSearch() {}

DosError OpenExisting(std::string_view dosPath, Access access, Handle& handle) {
    handle = -1;
    const std::string path = SystemPath(dosPath);
    if (NamesDevice(path)) return RefusedByRule(path, "it names a device, not a disk file");
    const bool writable = access == Access::ReadWrite;
    const HANDLE opened =
        CreateFileA(path.c_str(), writable ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ, ShareAll,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE) return Refused(path, HostCall::Open);
    const DosError checked = CheckOpened(opened, writable, path);
    if (checked == DosError::None) handle = HostHandle(opened);
    return checked;
}

DosError CreateOrEmpty(std::string_view dosPath, Handle& handle) {
    handle = -1;
    const std::string path = SystemPath(dosPath);
    if (NamesDevice(path)) return RefusedByRule(path, "it names a device, not a disk file");
    // Opened first and cut only once it is known to be a writable disk file, so a read-only
    // file or a device is never emptied on the way to refusing it. A check opens only what
    // exists, and for a new file asks whether its folder is there.
    const HANDLE opened =
        CreateFileA(path.c_str(), GENERIC_WRITE, ShareReading, nullptr,
                    createNothing ? OPEN_EXISTING : OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE && createNothing && GetLastError() == ERROR_FILE_NOT_FOUND) {
        return CheckNewFile(path, handle);
    }
    if (opened == INVALID_HANDLE_VALUE) return Refused(path, HostCall::Create);
    const DosError checked = CheckOpened(opened, true, path);
    if (checked != DosError::None) return checked;
    if (createNothing) {
        handle = HostHandle(opened);
        return DosError::None;
    }
    if (!SetEndOfFile(opened)) return CloseAfterFailure(opened, Refused(path, HostCall::Create));
    handle = HostHandle(opened);
    return DosError::None;
}

DosError ReadBytes(Handle handle, void* buffer, std::size_t count, std::size_t& got) {
    got = 0;
    const DWORD asked = count > MAXDWORD ? MAXDWORD : static_cast<DWORD>(count);
    DWORD taken = 0;
    if (!::ReadFile(SystemHandle(handle), buffer, asked, &taken, nullptr)) {
        const DWORD code = GetLastError();
        if (code == ERROR_HANDLE_EOF || code == ERROR_BROKEN_PIPE) return DosError::None;
        notes::NoteRefusal("", win32::HostReason(code));
        return DosErrorFromWin32(code, HostCall::Read);
    }
    got = taken;
    return DosError::None;
}

DosError WriteBytes(Handle handle, const void* buffer, std::size_t count, std::size_t& written) {
    written = 0;
    if (createNothing) {
        written = count;
        return DosError::None;
    }
    const char* bytes = static_cast<const char*>(buffer);
    while (written < count) {
        const std::size_t left = count - written;
        const DWORD asked = left > MAXDWORD ? MAXDWORD : static_cast<DWORD>(left);
        DWORD put = 0;
        if (!::WriteFile(SystemHandle(handle), bytes + written, asked, &put, nullptr)) {
            // A full disk ends in a short write (None), keeping what the system did write.
            return LastError(HostCall::Write);
        }
        if (put == 0) break;  // the system took nothing: as a full disk
        written += put;
    }
    return DosError::None;
}

DosError MeasureFile(Handle handle, std::uint64_t& size) {
    size = 0;
    LARGE_INTEGER length{};
    if (!GetFileSizeEx(SystemHandle(handle), &length)) return LastError(HostCall::Size);
    size = static_cast<std::uint64_t>(length.QuadPart);
    return DosError::None;
}

DosError Close(Handle handle) {
    // No retry on close: the handle is gone whatever the answer.
    if (CloseHandle(SystemHandle(handle))) return DosError::None;
    return LastError(HostCall::Close);
}

DosError CloseOutput(Handle handle, bool /*publish*/) {
    return Close(handle);
}

// The system's own lookup ignores case, as DOS does, so a folder there holds no two files a
// run could take for each other.
void FindCaseTwins(std::string_view /*dosPath*/, std::string& taken,
                   std::vector<std::string>& others) {
    taken.clear();
    others.clear();
}

}  // namespace platform
