// DOS path text as every host reads it: the drive and the absolute components, with "." and
// ".." applied and the names DOS cannot spell marked. Pure: the drives' state comes in.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// What a path on a drive starts from when it is relative: the current directory, host form
// ("bbs/data", empty at the root), and whether its DOS form fits 255 characters. The host's
// separator alone splits it: a host name may hold any other byte.
struct CurrentDirectory {
    std::string_view hostForm;
    bool fitsDos = true;
    char hostSeparator = '/';
};

struct DosPath {
    enum class Verdict : std::uint8_t {
        Usable,
        InvalidName,       // a component DOS cannot spell
        DirectoryTooDeep,  // relative on a drive whose current directory DOS cannot spell
    };

    std::uint8_t drive = 0;  // 0 = A; may name a drive that is not mapped
    Verdict verdict = Verdict::Usable;

    std::size_t Count() const { return ends.size(); }
    std::string_view Component(std::size_t index) const {
        const std::size_t start = index == 0 ? 0 : ends[index - 1];
        return std::string_view(names).substr(start, ends[index] - start);
    }

    // Components back to back, and where each ends; capacity kept from parse to parse.
    std::string names;
    std::vector<std::size_t> ends;
};

// Parses up to the first NUL byte. currentDrive is the drive of a path without "X:", and
// current the current directory of the path's drive (an empty one for every other drive).
void ParseDosPath(std::string_view text, std::uint8_t currentDrive, const CurrentDirectory& current,
                  DosPath& path);

// The drive a path names: its letter, or the current drive.
std::uint8_t DriveOfDosPath(std::string_view text, std::uint8_t currentDrive);

// Whether a path is relative to its drive's current directory: no separator after the drive.
bool IsRelativeDosPath(std::string_view text);

}  // namespace platform
