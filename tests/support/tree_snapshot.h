// A snapshot of everything under a host folder (each entry's kind, mode, bytes and link
// target), to show that a run changed nothing but the one file it may write.
#pragma once

#include <map>
#include <set>
#include <string>

namespace testing_support {

struct SnapshotEntry {
    unsigned mode = 0;    // type and permission bits, as lstat gives them
    std::string content;  // a regular file's bytes, a link's target; empty otherwise
    friend bool operator==(const SnapshotEntry&, const SnapshotEntry&) = default;
};

// Keyed by the path relative to the folder; links are recorded, never followed.
using TreeSnapshot = std::map<std::string, SnapshotEntry>;

TreeSnapshot TakeSnapshot(const std::string& folder);

// The snapshot of a drive C: the program ran on, without what wine keeps there for a Windows
// program (its prefix and profile folders), which the program itself never makes.
TreeSnapshot TakeDriveSnapshot(const std::string& folder);

// Every difference between two snapshots, one line each, leaving out the paths allowed to
// differ; empty when there is none.
std::string SnapshotDifferences(const TreeSnapshot& before, const TreeSnapshot& after,
                                const std::set<std::string>& allowed = {});

}  // namespace testing_support
