// Drives on Windows: the current drive and directory as the system keeps them, every drive's
// own current directory, and a drive that does not exist.
#include <gtest/gtest.h>

#include "platform/host_services.h"
#include "platform/win32/windows_api.h"
#include "tests/platform/win32/scratch_folder.h"

using win32_testing::ScratchFolder;

namespace {

// Clearing bit 0x20 turns a lower-case letter into its capital: 'c' is 0x63, becomes 0x43, and
// less 'A' (0x41) gives 2. The path must begin with a drive letter.
std::uint8_t DriveOf(const std::string& path) {
    return static_cast<std::uint8_t>((path[0] & ~0x20) - 'A');
}

std::string Directory(std::uint8_t drive) {
    // The filler would show up in the comparison if the call reported success without writing a
    // directory.
    ShortText directory("untouched");
    if (!platform::CurrentDirectoryOf(drive, directory)) return "(none)";
    return std::string(directory.View());
}

}  // namespace

TEST(Drives, TheCurrentDirectoryIsTheSystemsWithoutDriveAndRoot) {
    ScratchFolder folder;
    folder.MakeFolder("Work");
    ASSERT_TRUE(SetCurrentDirectoryA(folder.Path("Work").c_str()));
    const std::uint8_t drive = DriveOf(folder.Path());
    EXPECT_EQ(platform::CurrentDrive(), drive);
    // substr(3) takes off the drive letter, the colon and the first backslash.
    EXPECT_EQ(Directory(drive), folder.Path("Work").substr(3));

    // Going to the root also leaves Work, which Windows would not delete while it is the current
    // directory.
    const char root[] = {static_cast<char>('A' + drive), ':', '\\', '\0'};
    ASSERT_TRUE(SetCurrentDirectoryA(root));
    EXPECT_EQ(Directory(drive), "") << "empty at the root";
}

TEST(Drives, EachDriveKeepsItsOwnCurrentDirectory) {
    const DWORD drives = GetLogicalDrives();
    // 26 means none found yet, one past Z: at 25.
    std::uint8_t other = 26;
    std::uint8_t missing = 26;
    char current[MAX_PATH + 1];
    ASSERT_GT(GetCurrentDirectoryA(sizeof current, current), 0u);
    // Runs from Z: down to B: and keeps the first hit of each kind, so the highest letters win. In
    // the mask, bit 0 stands for A:.
    for (std::uint8_t drive = 25; drive > 0; --drive) {
        const bool exists = (drives & (DWORD{1} << drive)) != 0;
        if (exists && drive != DriveOf(current) && other == 26) other = drive;
        if (!exists && missing == 26) missing = drive;
    }
    ASSERT_LT(other, 26) << "needs a second drive (wine's Z:)";
    ASSERT_LT(missing, 26);
    // The system keeps another drive's current directory in its "=X:" entry, as cmd's cd
    // leaves it.
    const char name[] = {'=', static_cast<char>('A' + other), ':', '\0'};
    const std::string kept = std::string(1, static_cast<char>('A' + other)) + ":\\Somewhere\\Deep";
    ASSERT_TRUE(SetEnvironmentVariableA(name, kept.c_str()));
    EXPECT_EQ(Directory(other), "Somewhere\\Deep");
    // A null value removes the variable, so the same drive can be asked again with no directory
    // kept.
    SetEnvironmentVariableA(name, nullptr);
    EXPECT_EQ(Directory(other), "") << "without one it is the root";
    EXPECT_EQ(Directory(missing), "(none)") << "a drive that does not exist";
}
