// Drives on POSIX: DOSDRIVE_<L> maps a letter to a host folder; without any such variable C: is
// the host root. The current drive and directory follow from the working directory.
#include "platform/posix/drives.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/host_services.h"

extern char** environ;

namespace host {

namespace {

constexpr std::uint8_t DriveC = 2;
constexpr std::uint8_t DriveZ = 25;
constexpr std::string_view VariablePrefix = "DOSDRIVE_";

struct DriveTable {
    bool loaded = false;
    bool mapped[DriveCount] = {};
    std::string folders[DriveCount];
    std::uint8_t current = DriveC;
    std::string currentDirectory;  // of the current drive, host form
};

DriveTable drives;

// An absolute host path naming a directory, resolved; anything else leaves the drive unmapped.
bool ResolveFolder(const char* value, std::string& folder) {
    if (value == nullptr || value[0] != '/') return false;
    char* resolved = realpath(value, nullptr);
    if (resolved == nullptr) return false;
    folder = resolved;
    std::free(resolved);
    struct stat status {};
    return stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Any DOSDRIVE_ name at all, usable or not, even a misspelt letter: a typo must never land
// silently on the host root.
bool AnyDriveVariable() {
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        if (std::strncmp(*entry, VariablePrefix.data(), VariablePrefix.size()) == 0) return true;
    }
    return false;
}

bool OnFolder(std::string_view path, const std::string& folder) {
    if (folder == "/") return !path.empty() && path.front() == '/';
    return path.substr(0, folder.size()) == folder &&
           (path.size() == folder.size() || path[folder.size()] == '/');
}

void LoadDrives() {
    drives = DriveTable{};
    const bool anyVariable = AnyDriveVariable();
    bool rootMapped = false;
    for (std::uint8_t drive = 0; drive < DriveCount; ++drive) {
        std::string name(VariablePrefix);
        name += static_cast<char>('A' + drive);
        drives.mapped[drive] = ResolveFolder(std::getenv(name.c_str()), drives.folders[drive]);
        if (!drives.mapped[drive]) drives.folders[drive].clear();
        rootMapped = rootMapped || (drives.mapped[drive] && drives.folders[drive] == "/");
    }
    if (!anyVariable) {
        drives.mapped[DriveC] = true;
        drives.folders[DriveC].assign(1, '/');  // GCC 12 -O3 warns falsely (-Wrestrict) on = "/"
        rootMapped = true;
    }
    // Every host directory then lies on some drive.
    if (!rootMapped && std::getenv("DOSDRIVE_Z") == nullptr) {
        drives.mapped[DriveZ] = true;
        drives.folders[DriveZ].assign(1, '/');
    }
    drives.loaded = true;

    std::uint8_t drive = 0;
    std::string_view rest;
    char* working = realpath(".", nullptr);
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

void ResetDrivesForTesting() {
    LoadDrives();
}

std::uint8_t CurrentDrive() {
    return Drives().current;
}

bool CurrentDirectoryFitsDos(std::uint8_t drive) {
    return DriveCurrentDirectory(drive).size() <= ShortText::Capacity;
}

bool GetCurrentDirectory(std::uint8_t drive, ShortText& directory) {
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

}  // namespace host
