// The DOS path walk on POSIX: from a DOS path to the host file it names, on its drive's host
// folder, component by component, with names matched without regard to the case of a to z.
#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

#include "platform/dos_error.h"

namespace platform {

// Whether a symbolic link as the last component is followed (reading) or kept (creating).
enum class LastLink { Follow, Keep };

struct HostTarget {
    // The host path: spelled as on disk, except that a missing last component stands as given.
    std::string path;
    bool exists = false;    // the last component was found
    struct stat status {};  // the target's status when it exists (the link's own with Keep)
};

// None when the directory part leads to a host directory, whether or not the last component
// exists; otherwise the path's error: 3 for a missing or non-directory directory part, a name
// that is not a valid DOS name, or a drive that is not mapped; a host error as for a lookup.
// The path ends at its first NUL byte.
DosError WalkDosPath(std::string_view dosPath, LastLink lastLink, HostTarget& target);

}  // namespace platform
