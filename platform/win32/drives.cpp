// Drives on Windows: the system keeps the current drive and, per drive, its current directory
// (the "=X:" entries of the environment); the host only reads them in DOS's form.
#include <string>

#include "common/ascii_case.h"
#include "platform/host_services.h"
#include "platform/win32/windows_api.h"

namespace platform {

namespace {

std::uint8_t DriveNumber(char letter) {
    return static_cast<std::uint8_t>(UpperCaseByte(letter) - 'A');
}

bool DriveExists(std::uint8_t drive) {
    return drive < 26 && (GetLogicalDrives() & (DWORD{1} << drive)) != 0;
}

// The first drive the system has; A when it reports none.
std::uint8_t FirstDrive() {
    const DWORD drives = GetLogicalDrives();
    for (std::uint8_t drive = 0; drive < 26; ++drive) {
        if ((drives & (DWORD{1} << drive)) != 0) return drive;
    }
    return 0;
}

// A full path of the system's, with its length; empty when it does not fit.
std::string FullPath(const char* path) {
    char buffer[MAX_PATH + 1];
    const DWORD length = GetFullPathNameA(path, sizeof buffer, buffer, nullptr);
    if (length == 0 || length >= sizeof buffer) return {};
    return std::string(buffer, length);
}

}  // namespace

std::uint8_t CurrentDrive() {
    char buffer[MAX_PATH + 1];
    const DWORD length = GetCurrentDirectoryA(sizeof buffer, buffer);
    // A working directory on no drive (a network share given by its name): the first drive.
    if (length < 2 || length >= sizeof buffer || buffer[1] != ':' || !IsAsciiLetter(buffer[0])) {
        return FirstDrive();
    }
    return DriveNumber(buffer[0]);
}

bool CurrentDirectoryOf(std::uint8_t drive, ShortText& directory) {
    if (!DriveExists(drive)) return false;
    // "X:" alone is the drive's current directory, as the system keeps it for every drive.
    const char relative[] = {static_cast<char>('A' + drive), ':', '\0'};
    const std::string full = FullPath(relative);
    if (full.size() < 3 || full[1] != ':' || full[2] != '\\') return false;
    std::string_view rest = std::string_view(full).substr(3);
    while (!rest.empty() && rest.back() == '\\') rest.remove_suffix(1);
    // A directory DOS cannot spell cannot be had; the caller then takes the drive's root.
    if (rest.size() > ShortText::Capacity) return false;
    directory.Assign(rest);
    return true;
}

bool DescribeDrive(std::uint8_t drive, std::string& folder, std::string& source) {
    folder.clear();
    source.clear();
    if (!DriveExists(drive)) return false;
    folder = static_cast<char>('A' + drive);
    folder += ":\\";
    return true;
}

}  // namespace platform
