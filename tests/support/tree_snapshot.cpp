// A snapshot of everything under a host folder, taken with lstat and without opening anything
// but regular files, so a FIFO in the tree cannot make it wait.
#include "tests/support/tree_snapshot.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string_view>

namespace testing_support {

namespace fs = std::filesystem;

namespace {

std::string ReadRegular(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return "<unreadable>";
    std::string bytes;
    char chunk[65536];
    ssize_t got = 0;
    while ((got = read(fd, chunk, sizeof chunk)) > 0)
        bytes.append(chunk, static_cast<std::size_t>(got));
    close(fd);
    return bytes;
}

std::string Describe(const SnapshotEntry& entry) {
    std::ostringstream text;
    text << "mode " << std::oct << entry.mode << std::dec << ", " << entry.content.size()
         << " bytes";
    return text.str();
}

}  // namespace

TreeSnapshot TakeSnapshot(const std::string& folder) {
    TreeSnapshot snapshot;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(folder, error);
         it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (error) throw std::runtime_error("cannot list " + folder + ": " + error.message());
        const std::string path = it->path().string();
        struct stat status {};
        if (lstat(path.c_str(), &status) != 0) continue;
        SnapshotEntry entry;
        entry.mode = status.st_mode;
        if (S_ISREG(status.st_mode)) {
            entry.content = ReadRegular(path);
        } else if (S_ISLNK(status.st_mode)) {
            entry.content = fs::read_symlink(it->path(), error).string();
        }
        snapshot[it->path().lexically_relative(folder).string()] = entry;
    }
    return snapshot;
}

std::string SnapshotDifferences(const TreeSnapshot& before, const TreeSnapshot& after,
                                const std::set<std::string>& allowed) {
    std::string differences;
    for (const auto& [path, entry] : before) {
        if (allowed.count(path) != 0) continue;
        const auto found = after.find(path);
        if (found == after.end()) {
            differences += "removed: " + path + "\n";
        } else if (!(found->second == entry)) {
            differences += "changed: " + path + " (" + Describe(entry) + " -> " +
                           Describe(found->second) + ")\n";
        }
    }
    for (const auto& [path, entry] : after) {
        if (allowed.count(path) == 0 && before.count(path) == 0) {
            differences += "created: " + path + " (" + Describe(entry) + ")\n";
        }
    }
    return differences;
}

TreeSnapshot TakeDriveSnapshot(const std::string& folder) {
    TreeSnapshot snapshot = TakeSnapshot(folder);
    std::erase_if(snapshot, [](const auto& entry) {
        const std::string& path = entry.first;
        for (const char* wine : {".wine", "windows", "users"}) {
            const std::string_view top(wine);
            if (path.compare(0, top.size(), top) == 0 &&
                (path.size() == top.size() || path[top.size()] == '/')) {
                return true;
            }
        }
        return false;
    });
    return snapshot;
}

}  // namespace testing_support
