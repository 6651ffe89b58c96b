// File services on Windows: attributes, open, read, write, size and close through the Win32
// file API, on paths that have passed DOS's rules, with DOS's rules for read-only files and for
// names that are not disk files. The list's create and close are in list_output.cpp.
#include <string>

#include "platform/host_services.h"
#include "platform/operator_notes.h"
#include "platform/win32/files/file_services.h"
#include "platform/win32/files/system_path.h"
#include "platform/win32/win32_calls.h"

namespace win32 {

namespace {

// A run that only checks: creates, cuts and writes nothing.
bool createNothing = false;

}  // namespace

HANDLE SystemHandle(platform::Handle handle) {
    return LongToHandle(handle);
}

// Kernel handles keep their value within 32 bits, so the host's int holds one whole.
platform::Handle HostHandle(HANDLE handle) {
    return static_cast<platform::Handle>(HandleToLong(handle));
}

bool CreatesNothing() {
    return createNothing;
}

DosError CloseAfterFailure(HANDLE handle, DosError error) {
    CloseHandle(handle);
    return error;
}

DosError RefusedOnHandle(HostCall call) {
    const DWORD code = GetLastError();
    notes::NoteRefusal("", HostReason(code));
    return DosErrorFromWin32(code, call);
}

DosError RefusedByRule(std::string_view shownPath, std::string_view reason) {
    notes::NoteRefusal(shownPath, reason);
    return DosError::AccessDenied;
}

DosError RefusedForWhatItIs(std::string_view shownPath, std::string_view reason) {
    const DosError error = RefusedByRule(shownPath, reason);
    notes::NoteRefusedWhateverTheAccess();
    return error;
}

bool IsNameSurrogate(DWORD attributes, DWORD reparseTag) {
    return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
           IsReparseTagNameSurrogate(reparseTag);
}

DosError CheckOpened(HANDLE opened, bool writable, std::string_view shownPath) {
    if (GetFileType(opened) != FILE_TYPE_DISK) {
        return CloseAfterFailure(opened, RefusedForWhatItIs(shownPath, "it is not a disk file"));
    }
    if (!writable) return DosError::None;
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(opened, &information)) {
        return CloseAfterFailure(opened, RefusedOnHandle(HostCall::Open));
    }
    if ((information.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) {
        return CloseAfterFailure(
            opened, RefusedByRule(shownPath, "it is read-only, and is opened for writing"));
    }
    return DosError::None;
}

DosError CheckNotALink(HANDLE opened, std::string_view shownPath) {
    DWORD attributes = 0;
    DWORD reparseTag = 0;
    if (!QueryAttributeTag(opened, attributes, reparseTag)) {
        return CloseAfterFailure(opened, RefusedOnHandle(HostCall::Create));
    }
    if (IsNameSurrogate(attributes, reparseTag)) {
        return CloseAfterFailure(opened,
                                 RefusedForWhatItIs(shownPath,
                                                    "it is a symbolic link or junction, never "
                                                    "written through"));
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return CloseAfterFailure(opened, RefusedForWhatItIs(shownPath, "it is a folder"));
    }
    return DosError::None;
}

}  // namespace win32

namespace platform {

namespace {

using win32::HostCall;

// The bits DOS knows; volume labels do not exist on a Windows file system.
constexpr DWORD DosAttributeBits = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                                   FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DIRECTORY |
                                   FILE_ATTRIBUTE_ARCHIVE;

// Kept from call to call, so a lookup costs no allocation once it has grown.
win32::SystemPath path;

}  // namespace

void CreateAndWriteNothing() {
    win32::createNothing = true;
}

DosError LookUpAttributes(std::string_view dosPath, std::uint8_t& attributes) {
    attributes = 0;
    // A device is in every folder, as on DOS: found, and refused when it is opened.
    if (win32::NamesDevice(dosPath)) {
        notes::NoteResolved(dosPath.substr(0, dosPath.find('\0')));
        return DosError::None;
    }
    const DosError resolved = win32::ResolveSystemPath(dosPath, path);
    if (resolved != DosError::None) return resolved;
    const DWORD found = GetFileAttributesW(path.wide.c_str());
    if (found == INVALID_FILE_ATTRIBUTES) {
        const DWORD code = GetLastError();
        if (code == ERROR_ACCESS_DENIED && path.Count() > 0) {
            // The folder holding the name may not be read: said once, as the lookup counts as
            // not found.
            notes::NoteUnreadableFolder(path.ShownFolderOf(path.Count() - 1),
                                        win32::HostReason(code));
            return win32::DosErrorFromWin32(code, HostCall::Lookup);
        }
        return win32::RefusedPath(path, code, HostCall::Lookup);
    }
    notes::NoteResolved(path.shown);
    attributes = static_cast<std::uint8_t>(found & DosAttributeBits);
    return DosError::None;
}

Named WhatIsNamed(std::string_view dosPath) {
    std::uint8_t attributes = 0;
    if (LookUpAttributes(dosPath, attributes) != DosError::None) return Named::Nothing;
    if ((attributes & AttrDirectory) != 0) return Named::Folder;
    return (attributes & AttrVolumeLabel) == 0 ? Named::File : Named::Nothing;
}

// The system answers each query afresh; a search needs nothing more.
void BeginFileSearch() {}
void EndFileSearch() {}

DosError OpenExisting(std::string_view dosPath, Access access, Handle& handle) {
    handle = -1;
    if (win32::NamesDevice(dosPath)) {
        return win32::RefusedForWhatItIs(dosPath.substr(0, dosPath.find('\0')),
                                         "it names a device, not a disk file");
    }
    const DosError resolved = win32::ResolveSystemPath(dosPath, path);
    if (resolved != DosError::None) return resolved;
    const bool writable = access == Access::ReadWrite;
    const HANDLE opened =
        CreateFileW(path.wide.c_str(), writable ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ,
                    win32::ShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        // The system refuses to open a folder as a file with "access denied", which says
        // nothing of the access.
        const DWORD found = GetFileAttributesW(path.wide.c_str());
        if (code == ERROR_ACCESS_DENIED && found != INVALID_FILE_ATTRIBUTES &&
            (found & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            return win32::RefusedForWhatItIs(path.shown, "it is a folder");
        }
        return win32::RefusedPath(path, code, HostCall::Open);
    }
    const DosError checked = win32::CheckOpened(opened, writable, path.shown);
    if (checked == DosError::None) handle = win32::HostHandle(opened);
    return checked;
}

DosError ReadBytes(Handle handle, void* buffer, std::size_t count, std::size_t& got) {
    got = 0;
    const DWORD asked = count > MAXDWORD ? MAXDWORD : static_cast<DWORD>(count);
    DWORD taken = 0;
    if (!::ReadFile(win32::SystemHandle(handle), buffer, asked, &taken, nullptr)) {
        const DWORD code = GetLastError();
        if (code == ERROR_HANDLE_EOF || code == ERROR_BROKEN_PIPE) return DosError::None;
        notes::NoteRefusal("", win32::HostReason(code));
        return win32::DosErrorFromWin32(code, HostCall::Read);
    }
    got = taken;
    return DosError::None;
}

DosError WriteBytes(Handle handle, const void* buffer, std::size_t count, std::size_t& written) {
    written = 0;
    if (win32::createNothing) {
        written = count;
        return DosError::None;
    }
    const char* bytes = static_cast<const char*>(buffer);
    while (written < count) {
        const std::size_t left = count - written;
        const DWORD asked = left > MAXDWORD ? MAXDWORD : static_cast<DWORD>(left);
        DWORD put = 0;
        if (!::WriteFile(win32::SystemHandle(handle), bytes + written, asked, &put, nullptr)) {
            // A full disk ends in a short write (None), keeping what the system did write.
            return win32::RefusedOnHandle(HostCall::Write);
        }
        if (put == 0) break;  // the system took nothing: as a full disk
        written += put;
    }
    return DosError::None;
}

DosError MeasureFile(Handle handle, std::uint64_t& size) {
    size = 0;
    LARGE_INTEGER length{};
    if (!GetFileSizeEx(win32::SystemHandle(handle), &length)) {
        return win32::RefusedOnHandle(HostCall::Size);
    }
    size = static_cast<std::uint64_t>(length.QuadPart);
    return DosError::None;
}

DosError Close(Handle handle) {
    // No retry on close: the handle is gone whatever the answer.
    if (CloseHandle(win32::SystemHandle(handle))) return DosError::None;
    return win32::RefusedOnHandle(HostCall::Close);
}

// The system's own lookup ignores case, as DOS does, so a folder there holds no two files a
// run could take for each other.
void FindCaseTwins(std::string_view /*dosPath*/, std::string& taken,
                   std::vector<std::string>& others) {
    taken.clear();
    others.clear();
}

}  // namespace platform
