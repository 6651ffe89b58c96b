// Drives on POSIX: the host folder each DOS drive letter stands for, and where the working
// directory puts the current drive and its current directory. Read once, at first use.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

constexpr std::uint8_t DriveCount = 26;

// The host folder of a drive (0 = A), links resolved, without a trailing '/' except for the
// root itself; null when the drive is not mapped.
const std::string* DriveFolder(std::uint8_t drive);

// The current directory of a mapped drive in host form: its components as spelled on disk,
// joined by '/', empty at the root. Only the current drive is ever away from its root.
std::string_view DriveCurrentDirectory(std::uint8_t drive);

// Whether the current directory of a mapped drive has a DOS form (ShortText's 255 characters):
// a relative name on a drive whose directory has none is not found, as ExpandPath could not
// put that directory in front of it.
bool CurrentDirectoryFitsDos(std::uint8_t drive);

// The drive whose folder is the longest whole-component prefix of a normalised absolute host
// path (ties: the earlier letter), and the rest of the path without its leading '/'. False when
// the path lies on no drive.
bool FindDriveOfHostPath(std::string_view hostPath, std::uint8_t& drive, std::string_view& rest);

// Where a mapped drive's folder comes from, in the operator's words ("from DOSDRIVE_C").
std::string_view DriveMappingSource(std::uint8_t drive);

// Reads the DOSDRIVE_ variables and the working directory again, as a new process would.
void ResetDrivesForTesting();

}  // namespace platform
