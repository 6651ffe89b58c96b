// A DOS path as the system is asked about it: the shared DOS parser, the drive's current
// directory in front of a relative name, then the long form; and, after a refusal, the walk
// again one folder at a time to say where it stopped.
#include "platform/win32/files/system_path.h"

#include "common/ascii_case.h"
#include "common/short_text.h"
#include "platform/dos_path.h"
#include "platform/host_services.h"
#include "platform/operator_notes.h"
#include "platform/win32/files/system_text.h"
#include "platform/win32/windows_api.h"

namespace win32 {

namespace {

// Goes in front of each wide path built here. Windows does not tidy what follows it, so the text
// after it must already be a full path with backslashes and no "." or "..".
constexpr std::wstring_view LongForm = L"\\\\?\\";

// Only text is folded, so upper must already be in upper case or nothing matches.
bool EqualsIgnoringCase(std::string_view text, std::string_view upper) {
    if (text.size() != upper.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (UpperCaseByte(text[i]) != upper[i]) return false;
    }
    return true;
}

// The long form of the first bytes of a shown path.
bool LongFormOf(std::string_view shown, std::wstring& wide) {
    std::wstring text;
    // A failed conversion returns before wide is touched.
    if (!ToSystemText(shown, text)) return false;
    wide.assign(LongForm);
    wide += text;
    return true;
}

// Kept from call to call, so a lookup costs no allocation once the buffers have grown.
platform::DosPath parsed;
// Both buffers are shared by all calls of ResolveSystemPath, so two calls must not overlap.
std::string currentDirectory;

}  // namespace

bool DriveExists(std::uint8_t drive) {
    // The range test comes first because shifting a 32-bit value by 32 or more is undefined. Bit 0
    // is A, so C is bit 2.
    return drive < 26 && (GetLogicalDrives() & (DWORD{1} << drive)) != 0;
}

std::string_view SystemPath::ShownFolderOf(std::size_t index) const {
    // The root keeps its backslash, since "C:" alone would mean the drive's current directory.
    // Deeper folders end before theirs: in "C:\BBS\TEXT" ends holds 6 and 11, so index 1 gives
    // "C:\BBS".
    if (index == 0) return std::string_view(shown).substr(0, 3);
    return std::string_view(shown).substr(0, ends[index - 1]);
}

std::string_view SystemPath::Component(std::size_t index) const {
    // Skips the separator after the previous component: for index 1 of "C:\BBS\TEXT" the start is
    // 6 + 1 = 7 and the length 11 - 7 = 4, "TEXT".
    const std::size_t start = index == 0 ? 3 : ends[index - 1] + 1;
    return std::string_view(shown).substr(start, ends[index] - start);
}

bool NamesDevice(std::string_view dosPath) {
    const std::string_view path = dosPath.substr(0, dosPath.find('\0'));
    if (path.substr(0, 4) == "\\\\.\\" || path.substr(0, 4) == "//./") return true;
    // The colon counts as a separator, so "C:NUL" is caught as well.
    const std::size_t slash = path.find_last_of("\\/:");
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // Cuts at the first dot, not the last, so "nul.tar.gz" is still NUL; the blanks left before
    // the dot in "NUL .TXT" go next.
    name = name.substr(0, name.find('.'));
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    for (const char* device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$", "CLOCK$"}) {
        if (EqualsIgnoringCase(name, device)) return true;
    }
    // Exactly one digit from 1 to 9 may follow, so "COM0" and "COM10" pass as file names.
    if (name.size() == 4 && name[3] >= '1' && name[3] <= '9') {
        const std::string_view stem = name.substr(0, 3);
        return EqualsIgnoringCase(stem, "COM") || EqualsIgnoringCase(stem, "LPT");
    }
    return false;
}

DosError ResolveSystemPath(std::string_view dosPath, SystemPath& path) {
    path.shown.clear();
    path.ends.clear();
    path.wide.clear();
    const std::uint8_t currentDrive = platform::CurrentDrive();
    const std::uint8_t drive = platform::DriveOfDosPath(dosPath, currentDrive);
    const auto letter = static_cast<char>('A' + drive);
    if (!DriveExists(drive)) {
        notes::NoteUnmappedDrive(letter);
        return DosError::PathNotFound;
    }
    const char root[] = {letter, ':', '\\', '\0'};
    notes::NoteWalkStart(letter, root, "");

    platform::CurrentDirectory current;
    current.hostSeparator = '\\';
    if (platform::IsRelativeDosPath(dosPath)) {
        // The order matters: the size is read only after success, when the directory holds at
        // least "C:\", so the unsigned subtraction cannot wrap.
        current.fitsDos = DriveCurrentDirectory(drive, currentDirectory) &&
                          currentDirectory.size() - 3 <= ShortText::Capacity;
        // Drops "C:\", leaving nothing at the root. This is a view into currentDirectory, which
        // must stay unchanged until the parse is done.
        if (current.fitsDos) current.hostForm = std::string_view(currentDirectory).substr(3);
    }
    platform::ParseDosPath(dosPath, currentDrive, current, parsed);
    if (parsed.verdict == platform::DosPath::Verdict::InvalidName) {
        notes::NoteInvalidName(dosPath.substr(0, dosPath.find('\0')));
        return DosError::PathNotFound;
    }
    if (parsed.verdict == platform::DosPath::Verdict::DirectoryTooDeep) {
        notes::NoteRefusal(root,
                           "the current directory's DOS form passes 255 characters, so a "
                           "relative name on its drive is not found");
        return DosError::PathNotFound;
    }
    // Takes only "C:", as each component brings its own backslash in front. "BBS" then ends at 6
    // and "TEXT" at 11, the offsets the SystemPath methods rely on.
    path.shown.assign(root, 2);
    for (std::size_t i = 0; i < parsed.Count(); ++i) {
        path.shown += '\\';
        path.shown += parsed.Component(i);
        path.ends.push_back(path.shown.size());
    }
    // With no component the root still needs its backslash; Count() stays 0, which is how callers
    // recognise it.
    if (path.ends.empty()) path.shown += '\\';
    if (!LongFormOf(path.shown, path.wide)) {
        notes::NoteRefusal(path.shown, "the name is no text of the system's code page");
        return DosError::PathNotFound;
    }
    return DosError::None;
}

std::wstring FolderOf(const SystemPath& path) {
    std::wstring folder;
    const std::size_t count = path.Count();
    // The root has no folder above it and gives itself, which also keeps count - 1 from wrapping.
    // A file directly under the root gives a folder ending in a backslash, other files one
    // without.
    LongFormOf(count == 0 ? std::string_view(path.shown) : path.ShownFolderOf(count - 1), folder);
    return folder;
}

DosError RefusedPath(const SystemPath& path, std::uint32_t code, HostCall call) {
    // The result is settled from the caller's code before the walk; the lookups below only choose
    // which note is written.
    const DosError error = DosErrorFromWin32(code, call);
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) {
        std::wstring prefix;
        // Goes from the top down, so the first component that fails is the one reported: with TEXT
        // missing from "C:\BBS\TEXT\A.TXT", it stops at index 1 and notes "C:\BBS" and "TEXT".
        for (std::size_t i = 0; i < path.Count(); ++i) {
            const std::string_view reached = std::string_view(path.shown).substr(0, path.ends[i]);
            const bool folderWanted = i + 1 < path.Count();
            const DWORD attributes =
                LongFormOf(reached, prefix) ? GetFileAttributesW(prefix.c_str()) : 0;
            if (attributes == INVALID_FILE_ATTRIBUTES) {
                const DWORD missing = GetLastError();
                if (missing == ERROR_FILE_NOT_FOUND || missing == ERROR_PATH_NOT_FOUND) {
                    notes::NoteMissingComponent(path.ShownFolderOf(i), path.Component(i),
                                                folderWanted);
                } else {
                    // The lookup failed for another reason, such as a denied folder, so the note
                    // gives this lookup's code and not the caller's.
                    notes::NoteRefusal(reached, HostReason(missing));
                }
                return error;
            }
            // The last component is exempt, since it may rightly be a file.
            if (folderWanted && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
                notes::NoteNotAFolder(reached);
                return error;
            }
        }
    }
    // Reached for all other codes, and also when the walk finds every component in place, for
    // instance because the entry appeared after the refusal.
    notes::NoteRefusal(path.shown, HostReason(code));
    return error;
}

}  // namespace win32
