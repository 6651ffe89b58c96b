// The host folder the properties work in: drives C:, D: and Z: in a fresh temporary tree, no
// drive on the host root, and the working directory C:\BBS, set up once per process.
#pragma once

#include <string>

namespace properties {

struct FuzzHost {
    std::string root;    // the tree, links resolved
    std::string driveC;  // root/c, and so on
    std::string driveD;
    std::string driveZ;
    std::string secret;  // a file on no drive, reachable only through a planted link
};

// Builds the tree and maps the drives at the first call.
const FuzzHost& TheFuzzHost();

// Writes bytes to a host file, replacing it; false on failure.
bool PutHostFile(const std::string& path, std::string_view bytes);

}  // namespace properties
