// The host folder the properties work in: drives C:, D: and Z: in a fresh temporary tree, no
// drive on the host root, and the working directory C:\BBS, set up once per process.
#pragma once

#include <string>

#include "tests/support/drive_tree.h"

namespace properties {

struct FuzzHost {
    testing_support::DriveTree tree;  // C: is its folder c, D: d and Z: z
    std::string secret;               // a file on no drive, reachable only through a planted link
};

// Builds the tree and maps the drives at the first call; both go when the process ends.
const FuzzHost& TheFuzzHost();

}  // namespace properties
