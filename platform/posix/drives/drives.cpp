// Drives on POSIX: DOSDRIVE_<L> maps a letter to a host folder; without any such variable C: is
// the host root. The current drive and directory follow from the working directory.
#include "platform/posix/drives/drives.h"

#include "platform/posix/posix_calls.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/host_services.h"
#include "platform/operator_notes.h"

extern char** environ;

namespace platform {

namespace {

constexpr std::uint8_t DriveC = 2;
constexpr std::uint8_t DriveZ = 25;
constexpr std::string_view VariablePrefix = "DOSDRIVE_";

// Where a drive's mapping comes from, as the operator is told.
enum class MappingSource : std::uint8_t { Variable, NoVariable, RootUnmapped };

// NOLINTNEXTLINE(bugprone-reserved-identifier): the compiler names its array-copy loop so
struct DriveTable {
    bool loaded = false;
    bool mapped[DriveCount] = {};
    MappingSource sources[DriveCount] = {};
    std::string folders[DriveCount];
    std::uint8_t current = DriveC;
    std::string currentDirectory;  // of the current drive, host form
};

DriveTable drives;

// An absolute host path naming a directory, resolved; anything else leaves the drive unmapped,
// and why is said.
bool ResolveFolder(const char* value, std::string& folder, std::string& why) {
    if (value == nullptr) return false;
    if (value[0] == '\0') {
        why = "it is empty";
        return false;
    }
    if (value[0] != '/') {
        why = "it is relative, not an absolute host path";
        return false;
    }
    char* resolved = posix::SystemRealPath(value);
    if (resolved == nullptr) {
        why = "it names no folder (";
        why += std::strerror(errno);
        why += ')';
        return false;
    }
    folder = resolved;
    std::free(resolved);
    struct stat status {};
    if (posix::SystemFstatAt(AT_FDCWD, folder.c_str(), &status, 0) != 0) {
        why = "it names no folder (";
        why += std::strerror(errno);
        why += ')';
        return false;
    }
    if (S_ISDIR(status.st_mode)) return true;
    why = "it is not a folder";
    return false;
}

bool IsDriveVariable(const char* entry) {
    return std::strncmp(entry, VariablePrefix.data(), VariablePrefix.size()) == 0;
}

// Any DOSDRIVE_ name at all, usable or not, even a misspelt letter: a typo must never land
// silently on the host root.
bool AnyDriveVariable() {
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        if (IsDriveVariable(*entry)) return true;
    }
    return false;
}

// A DOSDRIVE_ name that names no drive letter (DOSDRIVE_c, DOSDRIVE_CD): it maps nothing, and
// still turns the default C: off.
void NoteMisspeltVariables() {
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        if (!IsDriveVariable(*entry)) continue;
        const std::string_view text(*entry);
        const std::size_t equals = text.find('=');
        const std::string_view name = text.substr(0, equals);
        const std::string_view value =
            equals == std::string_view::npos ? std::string_view() : text.substr(equals + 1);
        const bool letter =
            name.size() == VariablePrefix.size() + 1 && name.back() >= 'A' && name.back() <= 'Z';
        if (letter) continue;
        notes::NoteUnusableDriveVariable(name, value,
                                         "its name is not DOSDRIVE_ and a letter A to Z",
                                         "no drive is mapped by it, and C: is not the host root");
    }
}

// What an unusable variable leaves: its drive unmapped, and the default C: gone with it.
std::string UnusableLeaves(std::uint8_t drive) {
    std::string leaves = "drive ";
    leaves += static_cast<char>('A' + drive);
    leaves += ": is not mapped";
    if (drive != DriveC && !drives.mapped[DriveC]) leaves += ", and C: is not the host root";
    return leaves;
}

bool OnFolder(std::string_view path, const std::string& folder) {
    if (folder == "/") return !path.empty() && path.front() == '/';
    return path.substr(0, folder.size()) == folder &&
           (path.size() == folder.size() || path[folder.size()] == '/');
}

void LoadDrives() {
    drives = DriveTable{};
    notes::ForgetDriveVariables();
    const bool anyVariable = AnyDriveVariable();
    bool rootMapped = false;
    std::string why[DriveCount];
    for (std::uint8_t drive = 0; drive < DriveCount; ++drive) {
        std::string name(VariablePrefix);
        name += static_cast<char>('A' + drive);
        drives.mapped[drive] =
            ResolveFolder(std::getenv(name.c_str()), drives.folders[drive], why[drive]);
        if (!drives.mapped[drive]) drives.folders[drive].clear();
        rootMapped = rootMapped || (drives.mapped[drive] && drives.folders[drive] == "/");
    }
    if (!anyVariable) {
        drives.mapped[DriveC] = true;
        drives.sources[DriveC] = MappingSource::NoVariable;
        drives.folders[DriveC].assign(1, '/');  // GCC 12 -O3 warns falsely (-Wrestrict) on = "/"
        rootMapped = true;
    }
    // Every host directory then lies on some drive.
    if (!rootMapped && std::getenv("DOSDRIVE_Z") == nullptr) {
        drives.mapped[DriveZ] = true;
        drives.sources[DriveZ] = MappingSource::RootUnmapped;
        drives.folders[DriveZ].assign(1, '/');
    }
    for (std::uint8_t drive = 0; drive < DriveCount; ++drive) {
        if (why[drive].empty()) continue;
        std::string name(VariablePrefix);
        name += static_cast<char>('A' + drive);
        notes::NoteUnusableDriveVariable(name, std::getenv(name.c_str()), why[drive],
                                         UnusableLeaves(drive));
    }
    NoteMisspeltVariables();
    drives.loaded = true;

    std::uint8_t drive = 0;
    std::string_view rest;
    char* working = posix::SystemRealPath(".");
    if (working != nullptr && FindDriveOfHostPath(working, drive, rest)) {
        drives.current = drive;
        drives.currentDirectory = rest;
    } else {
        drives.current = DriveC;  // no drive at all: every path on it is "path not found"
        for (std::uint8_t letter = 0; letter < DriveCount; ++letter) {
            if (drives.mapped[letter]) {
                drives.current = letter;
                break;
            }
        }
    }
    std::free(working);
}

const DriveTable& Drives() {
    if (!drives.loaded) LoadDrives();
    return drives;
}

}  // namespace

const std::string* DriveFolder(std::uint8_t drive) {
    if (drive >= DriveCount || !Drives().mapped[drive]) return nullptr;
    return &drives.folders[drive];
}

std::string_view DriveCurrentDirectory(std::uint8_t drive) {
    // An empty view that still points somewhere, as byte copies of it may expect.
    return drive == Drives().current ? std::string_view(drives.currentDirectory) : "";
}

bool FindDriveOfHostPath(std::string_view hostPath, std::uint8_t& drive, std::string_view& rest) {
    const DriveTable& table = Drives();
    bool found = false;
    std::size_t longest = 0;
    for (std::uint8_t letter = 0; letter < DriveCount; ++letter) {
        if (!table.mapped[letter] || !OnFolder(hostPath, table.folders[letter])) continue;
        const std::size_t length = table.folders[letter].size();
        if (found && length <= longest) continue;  // ties keep the earlier letter
        found = true;
        longest = length;
        drive = letter;
    }
    if (!found) return false;
    rest = hostPath.substr(table.folders[drive] == "/" ? 0 : longest);
    while (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
    return true;
}

std::string_view DriveMappingSource(std::uint8_t drive) {
    if (DriveFolder(drive) == nullptr) return {};
    switch (drives.sources[drive]) {
        case MappingSource::Variable:
            break;
        case MappingSource::NoVariable:
            return "as no DOSDRIVE_ variable is set";
        case MappingSource::RootUnmapped:
            return "as no other drive maps the host root";
    }
    static constexpr std::string_view Variables[DriveCount] = {
        "from DOSDRIVE_A", "from DOSDRIVE_B", "from DOSDRIVE_C", "from DOSDRIVE_D",
        "from DOSDRIVE_E", "from DOSDRIVE_F", "from DOSDRIVE_G", "from DOSDRIVE_H",
        "from DOSDRIVE_I", "from DOSDRIVE_J", "from DOSDRIVE_K", "from DOSDRIVE_L",
        "from DOSDRIVE_M", "from DOSDRIVE_N", "from DOSDRIVE_O", "from DOSDRIVE_P",
        "from DOSDRIVE_Q", "from DOSDRIVE_R", "from DOSDRIVE_S", "from DOSDRIVE_T",
        "from DOSDRIVE_U", "from DOSDRIVE_V", "from DOSDRIVE_W", "from DOSDRIVE_X",
        "from DOSDRIVE_Y", "from DOSDRIVE_Z"};
    return Variables[drive];
}

bool DescribeDrive(std::uint8_t drive, std::string& folder, std::string& source) {
    const std::string* mapped = DriveFolder(drive);
    if (mapped == nullptr) return false;
    folder = *mapped;
    source = DriveMappingSource(drive);
    return true;
}

void ResetDrivesForTesting() {
    LoadDrives();
}

std::uint8_t CurrentDrive() {
    return Drives().current;
}

bool CurrentDirectoryFitsDos(std::uint8_t drive) {
    return DriveCurrentDirectory(drive).size() <= ShortText::Capacity;
}

bool CurrentDirectoryOf(std::uint8_t drive, ShortText& directory) {
    if (DriveFolder(drive) == nullptr) return false;
    const std::string_view rest = DriveCurrentDirectory(drive);
    // A directory DOS cannot spell cannot be had; the caller then takes the drive's root.
    if (!CurrentDirectoryFitsDos(drive)) return false;
    directory.Assign(rest);
    for (std::size_t i = 0; i < directory.Length(); ++i) {
        if (directory[i] == '/') directory[i] = '\\';
    }
    return true;
}

}  // namespace platform
