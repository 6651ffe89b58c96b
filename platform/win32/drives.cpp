// Drives on Windows: the system keeps the current drive and, per drive, its current directory
// (the "=X:" entries of the environment); the host only reads them in DOS's form.
#include <string>

#include "common/ascii_case.h"
#include "platform/host_services.h"
#include "platform/win32/files/system_path.h"
#include "platform/win32/files/system_text.h"
#include "platform/win32/windows_api.h"

namespace platform {

namespace {

std::uint8_t DriveNumber(char letter) {
    return static_cast<std::uint8_t>(UpperCaseByte(letter) - 'A');
}

// The first drive the system has; A when it reports none.
std::uint8_t FirstDrive() {
    const DWORD drives = GetLogicalDrives();
    for (std::uint8_t drive = 0; drive < 26; ++drive) {
        if ((drives & (DWORD{1} << drive)) != 0) return drive;
    }
    return 0;
}

}  // namespace

std::uint8_t CurrentDrive() {
    std::wstring buffer(MAX_PATH, L'\0');
    DWORD length = GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data());
    if (length >= buffer.size()) {
        buffer.resize(length);
        length = GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data());
    }
    // A working directory on no drive (a network share given by its name): the first drive.
    if (length < 2 || length >= buffer.size() || buffer[1] != L':' || buffer[0] > 0x7F ||
        !IsAsciiLetter(static_cast<char>(buffer[0]))) {
        return FirstDrive();
    }
    return DriveNumber(static_cast<char>(buffer[0]));
}

bool CurrentDirectoryOf(std::uint8_t drive, ShortText& directory) {
    if (!win32::DriveExists(drive)) return false;
    std::string full;
    if (!win32::DriveCurrentDirectory(drive, full)) return false;
    const std::string_view rest = std::string_view(full).substr(3);
    // A directory DOS cannot spell cannot be had; the caller then takes the drive's root.
    if (rest.size() > ShortText::Capacity) return false;
    directory.Assign(rest);
    return true;
}

bool DescribeDrive(std::uint8_t drive, std::string& folder, std::string& source) {
    folder.clear();
    source.clear();
    if (!win32::DriveExists(drive)) return false;
    folder = static_cast<char>('A' + drive);
    folder += ":\\";
    return true;
}

}  // namespace platform
