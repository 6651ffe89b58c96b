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
#include <utility>

namespace testing_support {

namespace fs = std::filesystem;

namespace {

// Read straight into a string of the size lstat gave, so a large file is neither copied nor
// grown on the way; a file that grew meanwhile is read to its end all the same.
std::string ReadRegular(const std::string& path, off_t size) {
    // The path may have changed since lstat: O_NOFOLLOW makes the open fail on a link, and
    // O_NONBLOCK keeps a FIFO without a writer from blocking it.
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    // The marker stands in as the content, so a file that is unreadable in both snapshots shows no
    // difference in content.
    if (fd < 0) return "<unreadable>";
    // The spare byte leaves room for the read that reports the end. With size 10 the buffer holds
    // 11: one read can take 10 bytes, the next asks for 1 and gets 0, and nothing is resized. It
    // also keeps the buffer of an empty file from having length 0, which doubling could not grow.
    std::string bytes(static_cast<std::size_t>(size) + 1, '\0');
    std::size_t have = 0;
    while (true) {
        if (have == bytes.size()) bytes.resize(bytes.size() * 2);
        const ssize_t got = read(fd, bytes.data() + have, bytes.size() - have);
        if (got <= 0) break;
        have += static_cast<std::size_t>(got);
    }
    close(fd);
    bytes.resize(have);
    return bytes;
}

std::string Describe(const SnapshotEntry& entry) {
    std::ostringstream text;
    // The mode is printed in octal with its file type bits, so a regular file with 0644 shows as
    // 100644. A change that keeps mode and length prints the same description on both sides of the
    // arrow.
    text << "mode " << std::oct << entry.mode << std::dec << ", " << entry.content.size()
         << " bytes";
    return text.str();
}

}  // namespace

// Maps each path below the folder, relative to it, to its mode and content. The folder itself has
// no entry, and links to folders are recorded but not entered.
TreeSnapshot TakeSnapshot(const std::string& folder) {
    TreeSnapshot snapshot;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(folder, error);
         it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (error) throw std::runtime_error("cannot list " + folder + ": " + error.message());
        const std::string path = it->path().string();
        struct stat status {};
        // An entry that vanished between the listing and this call is left out.
        if (lstat(path.c_str(), &status) != 0) continue;
        SnapshotEntry entry;
        // Folders, FIFOs and other special files carry the mode alone, and their content stays
        // empty.
        entry.mode = status.st_mode;
        if (S_ISREG(status.st_mode)) {
            entry.content = ReadRegular(path, status.st_size);
        } else if (S_ISLNK(status.st_mode)) {
            // Stores the link's target as text, so a change in the file it points to does not show
            // here.
            entry.content = fs::read_symlink(it->path(), error).string();
        }
        snapshot[it->path().lexically_relative(folder).string()] = std::move(entry);
    }
    return snapshot;
}

// Returns one line per difference, or an empty string when there is none. Allowed paths must match
// exactly: allowing a folder does not allow what lies inside it.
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
            // Matches a whole first path component: "windows" and "windows/system.ini" are
            // dropped, while "windows.txt" stays because a dot follows the name, and "games/users"
            // stays because the name is not at the start. The length test comes first, so the
            // index is used only when a character follows.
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
