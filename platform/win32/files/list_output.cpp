// The list's create and close on Windows. The list is written to a new file of its folder, under
// a name of the program's own, and takes the list's name only when its last block is written
// whole: by ReplaceFileW, which keeps the old list's attributes and security and never leaves
// the list missing, or by a move where there was none. Until then the old list, or none, is
// what every reader sees. The new file is marked for deletion while it is written, so every
// end of the program, a kill included, takes it away with the handle; the mark is lifted just
// before the replace, and what a kill in that instant leaves the next run removes. The list is
// written in place, held from other writers, only where a replace would change more than its
// bytes or cannot be made: it has other hard links, which a replace would part from it, its
// user may not remove it, or its folder takes no new file.
#include <cwchar>
#include <string>

#include "platform/host_services.h"
#include "platform/operator_notes.h"
#include "platform/win32/files/file_services.h"
#include "platform/win32/files/system_path.h"
#include "platform/win32/win32_calls.h"

namespace platform {

namespace {

using win32::HostCall;

// A list written in place is held by its run: others may read it, but a second run's create
// meets a sharing violation (5) before anything is cut, and never mixes its blocks in.
constexpr DWORD ShareReading = FILE_SHARE_READ;

// The new file's name and the old list's, while the replace is made: a short name of the form
// ~ZORBU~1.$$$, which no DOS program looks for.
constexpr std::wstring_view NewFilePrefix = L"~zorbu-new-";
constexpr std::wstring_view OldFilePrefix = L"~zorbu-old-";
constexpr std::wstring_view FileEnd = L".$$$";

// How the list the create gave is written, for a check's report. Whether a run holds a list
// written in place cannot be asked on Windows without taking a hold that could turn it away.
constexpr std::string_view ReplacedWhole =
    "replaced whole: written to a new file of its folder, which takes its name at the end";
constexpr std::string_view InPlaceForLinks =
    "written in place: it has other hard links, which a new file would part from it; whether a "
    "run holds it now is not asked on Windows, which cannot ask without holding it";
constexpr std::string_view InPlaceForFolder =
    "written in place: its folder takes no new file from the user running the program; whether "
    "a run holds it now is not asked on Windows, which cannot ask without holding it";
constexpr std::string_view InPlaceForRemoval =
    "written in place: the user running the program may not remove it, as a replace would; "
    "whether a run holds it now is not asked on Windows, which cannot ask without holding it";
std::string_view outputPlan;

struct ListOutput {
    HANDLE handle = INVALID_HANDLE_VALUE;  // of the new file; none for a list written in place
    bool existed = false;                  // a list was there to replace
    std::wstring list;                     // the list, spelled as the folder holds it
    std::wstring written;                  // the new file
    std::wstring folder;
    std::string shown;
};

ListOutput output;
win32::SystemPath listPath;
unsigned namesMade = 0;

// A name in the list's folder, in the long form.
std::wstring InFolder(std::wstring_view name) {
    std::wstring path = output.folder;
    if (path.back() != L'\\') path += L'\\';
    path += name;
    return path;
}

// A name of the program's own: the prefix, the process's number and a count.
std::wstring NameInFolder(std::wstring_view prefix) {
    std::wstring name(prefix);
    name += std::to_wstring(GetCurrentProcessId());
    name += L'-';
    name += std::to_wstring(namesMade++);
    name += FileEnd;
    return InFolder(name);
}

// Whether a process of this number lives: its files are its own.
bool ProcessLives(DWORD process) {
    if (process == GetCurrentProcessId()) return true;
    const HANDLE opened = OpenProcess(SYNCHRONIZE, FALSE, process);
    if (opened == nullptr) return GetLastError() == ERROR_ACCESS_DENIED;
    const bool lives = WaitForSingleObject(opened, 0) == WAIT_TIMEOUT;
    CloseHandle(opened);
    return lives;
}

// A run killed in the instant between lifting its new file's mark and the replace leaves that
// file, or after the replace the old list under its own name: removed by the next run once no
// process of its number lives. A living run's new file could not be removed anyway (it is open
// without sharing). An old list is removed only while the list is there: one left half-way
// through a replace is the only copy.
void RemoveLeftovers(bool listExists) {
    WIN32_FIND_DATAW entry{};
    const HANDLE search =
        FindFirstFileW(InFolder(std::wstring(L"~zorbu-*") + std::wstring(FileEnd)).c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        const std::wstring_view name = entry.cFileName;
        const bool isNew = name.starts_with(NewFilePrefix);
        const bool isOld = name.starts_with(OldFilePrefix);
        if (!isNew && !(isOld && listExists)) continue;
        // Both prefixes have the same length.
        const std::wstring number(name.substr(NewFilePrefix.size()));
        const auto process = static_cast<DWORD>(std::wcstoul(number.c_str(), nullptr, 10));
        if (process == 0 || ProcessLives(process)) continue;
        DeleteFileW(InFolder(name).c_str());
    } while (FindNextFileW(search, &entry));
    FindClose(search);
}

// What is there under the list's name: nothing, or a file that may be replaced; how many names
// it has; and its name as the folder spells it, which the new list keeps (freedl.txt stays so).
struct ExistingList {
    bool exists = false;
    DWORD links = 1;
};

DosError LookAtList(ExistingList& existing) {
    // Opened as it is, a link or junction itself and not what it leads to; asking for no data,
    // so no holder's share mode is met here.
    const HANDLE opened =
        CreateFileW(listPath.wide.c_str(), FILE_READ_ATTRIBUTES | READ_CONTROL,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (opened == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        if (code == ERROR_FILE_NOT_FOUND) return DosError::None;
        return win32::RefusedPath(listPath, code, HostCall::Create);
    }
    DosError checked = win32::CheckNotALink(opened, listPath.shown);
    if (checked == DosError::None) checked = win32::CheckOpened(opened, true, listPath.shown);
    if (checked != DosError::None) return checked;
    BY_HANDLE_FILE_INFORMATION information{};
    const bool known = GetFileInformationByHandle(opened, &information) != 0;
    CloseHandle(opened);
    if (!known) return win32::RefusedPath(listPath, GetLastError(), HostCall::Create);
    existing.exists = true;
    existing.links = information.nNumberOfLinks;

    WIN32_FIND_DATAW entry{};
    const HANDLE search = FindFirstFileW(listPath.wide.c_str(), &entry);
    if (search != INVALID_HANDLE_VALUE) {
        output.list = InFolder(entry.cFileName);
        FindClose(search);
    }
    return DosError::None;
}

// What the run's creates and replace would be granted, by the security of the folder and of
// the list: a folder's read-only attribute, which Windows ignores for creating, says nothing.
bool FolderTakesNewFile() {
    return win32::GrantsAccess(output.folder.c_str(), FILE_ADD_FILE);
}

// The replace removes the old list: its own DELETE or its folder's FILE_DELETE_CHILD. A folder
// that lets its user add and write files but not remove them (NTFS's "Write" without
// "Modify") keeps the list where it is.
bool ListMayBeReplaced() {
    return win32::GrantsAccess(listPath.wide.c_str(), DELETE) ||
           win32::GrantsAccess(output.folder.c_str(), FILE_DELETE_CHILD);
}

DosError RefuseNewFile() {
    return win32::RefusedByRule(listPath.ShownFolderOf(listPath.Count() - 1),
                                "the folder takes no new file for this user");
}

// A check in place of making a file: the access the run's create would ask, of the folder for a
// new file and of the list where it would be written in place. The handle is the null
// device's, so it closes like any other.
DosError CheckInstead(const ExistingList& existing, Handle& handle) {
    const bool takesNewFile = FolderTakesNewFile();
    if (!existing.exists && !takesNewFile) return RefuseNewFile();
    const std::string_view inPlace = !existing.exists       ? std::string_view()
                                     : existing.links > 1   ? InPlaceForLinks
                                     : !ListMayBeReplaced() ? InPlaceForRemoval
                                     : !takesNewFile        ? InPlaceForFolder
                                                            : std::string_view();
    if (!inPlace.empty() && !win32::GrantsAccess(listPath.wide.c_str(), FILE_WRITE_DATA)) {
        return win32::RefusedByRule(listPath.shown, "it may not be written by this user");
    }
    outputPlan = inPlace.empty() ? ReplacedWhole : inPlace;
    const HANDLE null = CreateFileW(L"NUL", GENERIC_WRITE, win32::ShareAll, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (null == INVALID_HANDLE_VALUE) return win32::RefusedOnHandle(HostCall::Create);
    handle = win32::HostHandle(null);
    return DosError::None;
}

// Where the list is written in place: opened without following a reparse point, checked on the
// handle, held from other writers, and cut only once it is known to be a writable disk file.
DosError CreateInPlace(std::string_view plan, Handle& handle) {
    const HANDLE opened = CreateFileW(listPath.wide.c_str(), GENERIC_WRITE, ShareReading, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (opened == INVALID_HANDLE_VALUE) {
        return win32::RefusedPath(listPath, GetLastError(), HostCall::Create);
    }
    DosError checked = win32::CheckNotALink(opened, listPath.shown);
    if (checked == DosError::None) checked = win32::CheckOpened(opened, true, listPath.shown);
    if (checked != DosError::None) return checked;
    if (!SetEndOfFile(opened)) {
        return win32::CloseAfterFailure(opened, win32::RefusedOnHandle(HostCall::Create));
    }
    handle = win32::HostHandle(opened);
    outputPlan = plan;
    return DosError::None;
}

// The new file, marked for deletion at its close until the list is whole. ERROR_ACCESS_DENIED
// when the folder takes no new file.
DWORD CreateNewFile() {
    for (int attempt = 0; attempt < 100; ++attempt) {
        output.written = NameInFolder(NewFilePrefix);
        const HANDLE created = CreateFileW(output.written.c_str(), GENERIC_WRITE | DELETE, 0,
                                           nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (created == INVALID_HANDLE_VALUE) {
            const DWORD code = GetLastError();
            if (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS) continue;
            return code;
        }
        FILE_DISPOSITION_INFO disposition{TRUE};
        if (!SetFileInformationByHandle(created, FileDispositionInfo, &disposition,
                                        sizeof disposition)) {
            const DWORD code = GetLastError();
            CloseHandle(created);
            DeleteFileW(output.written.c_str());
            return code;
        }
        output.handle = created;
        return ERROR_SUCCESS;
    }
    return ERROR_FILE_EXISTS;
}

// The new file takes the list's name. The old list, where there is one, goes to a name of the
// program's own and is removed after; where the replace fails half-way, it comes back.
DWORD GiveListName() {
    if (!output.existed) {
        if (MoveFileExW(output.written.c_str(), output.list.c_str(), 0)) return ERROR_SUCCESS;
        const DWORD code = GetLastError();
        // Another run's list came meanwhile: the later one replaces it.
        if (code != ERROR_ALREADY_EXISTS && code != ERROR_FILE_EXISTS) return code;
    }
    const std::wstring old = NameInFolder(OldFilePrefix);
    if (ReplaceFileW(output.list.c_str(), output.written.c_str(), old.c_str(),
                     REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
        DeleteFileW(old.c_str());
        return ERROR_SUCCESS;
    }
    const DWORD code = GetLastError();
    if (code == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2)
        MoveFileExW(old.c_str(), output.list.c_str(), 0);
    // The list went away meanwhile: the new one takes its name by a move.
    if (code == ERROR_FILE_NOT_FOUND &&
        MoveFileExW(output.written.c_str(), output.list.c_str(), 0)) {
        return ERROR_SUCCESS;
    }
    return code;
}

}  // namespace

DosError CreateOrEmpty(std::string_view dosPath, Handle& handle) {
    handle = -1;
    output = ListOutput{};
    outputPlan = {};
    if (win32::NamesDevice(dosPath)) {
        return win32::RefusedForWhatItIs(dosPath.substr(0, dosPath.find('\0')),
                                         "it names a device, not a disk file");
    }
    const DosError resolved = win32::ResolveSystemPath(dosPath, listPath);
    if (resolved != DosError::None) return resolved;
    if (listPath.Count() == 0) return win32::RefusedForWhatItIs(listPath.shown, "it is a folder");
    output.folder = win32::FolderOf(listPath);
    output.list = listPath.wide;
    output.shown = listPath.shown;
    ExistingList existing;
    const DosError looked = LookAtList(existing);
    if (looked != DosError::None) return looked;
    output.existed = existing.exists;
    notes::NoteResolved(listPath.shown);

    if (win32::CreatesNothing()) return CheckInstead(existing, handle);
    if (existing.links > 1) return CreateInPlace(InPlaceForLinks, handle);
    if (existing.exists && !ListMayBeReplaced()) return CreateInPlace(InPlaceForRemoval, handle);
    RemoveLeftovers(existing.exists);
    const DWORD code = CreateNewFile();
    if (code == ERROR_SUCCESS) {
        handle = win32::HostHandle(output.handle);
        outputPlan = ReplacedWhole;
        return DosError::None;
    }
    if (code == ERROR_ACCESS_DENIED) {
        return existing.exists ? CreateInPlace(InPlaceForFolder, handle) : RefuseNewFile();
    }
    return win32::RefusedPath(listPath, code, HostCall::Create);
}

std::string_view OutputPlan() {
    return outputPlan;
}

DosError CloseOutput(Handle handle, bool publish) {
    const HANDLE closing = win32::SystemHandle(handle);
    if (output.handle == INVALID_HANDLE_VALUE || closing != output.handle) return Close(handle);
    output.handle = INVALID_HANDLE_VALUE;
    if (!publish) {
        CloseHandle(closing);  // the mark removes the new file
        return DosError::None;
    }
    FILE_DISPOSITION_INFO disposition{FALSE};
    if (!SetFileInformationByHandle(closing, FileDispositionInfo, &disposition,
                                    sizeof disposition)) {
        const DosError error = win32::RefusedOnHandle(HostCall::Close);
        CloseHandle(closing);
        return error;
    }
    if (!CloseHandle(closing)) {
        const DosError error = win32::RefusedOnHandle(HostCall::Close);
        DeleteFileW(output.written.c_str());
        return error;
    }
    const DWORD code = GiveListName();
    if (code == ERROR_SUCCESS) return DosError::None;
    DeleteFileW(output.written.c_str());
    notes::NoteRefusal(output.shown, win32::HostReason(code));
    return win32::DosErrorFromWin32(code, HostCall::Replace);
}

}  // namespace platform
