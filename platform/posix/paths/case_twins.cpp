// Case twins on POSIX: the files of one folder whose names differ only in the case of a to z.
// DOS cannot tell them apart, so a run takes one of them; a check names them all.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/ascii_case.h"
#include "platform/host_services.h"
#include "platform/posix/interrupted_calls.h"
#include "platform/posix/paths/path_resolver.h"
#include "platform/posix/posix_calls.h"

namespace platform {

namespace {

bool EqualIgnoringCase(std::string_view one, std::string_view other) {
    if (one.size() != other.size()) return false;
    for (std::size_t i = 0; i < one.size(); ++i) {
        if (UpperCaseByte(one[i]) != UpperCaseByte(other[i])) return false;
    }
    return true;
}

}  // namespace

void FindCaseTwins(std::string_view dosPath, std::string& taken, std::vector<std::string>& others) {
    taken.clear();
    others.clear();
    ResolvedEntry entry;
    if (ResolveDosPath(dosPath, LastLink::Follow, entry) != DosError::None || !entry.exists ||
        S_ISDIR(entry.status.st_mode)) {
        return;
    }
    std::string path;
    ResolvedHostPath(path);
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return;
    taken = path.substr(slash + 1);
    const std::string folderPath = slash == 0 ? std::string("/") : path.substr(0, slash);
    const int fd = posix::RestartInterrupted([&] {
        return posix::SystemOpen(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    });
    if (fd < 0) return;
    DIR* folder = posix::SystemOpenDir(fd);
    if (folder == nullptr) {
        posix::SystemClose(fd);
        return;
    }
    while (const dirent* found = posix::SystemReadDir(folder)) {
        const std::string_view name = found->d_name;
        if (name == taken || !EqualIgnoringCase(name, taken)) continue;
        // Only files are twins: a folder of the same name is no file a run could take. One
        // whose status cannot be had is named, as a run might yet take it.
        struct stat status {};
        if (posix::SystemFstatAt(dirfd(folder), found->d_name, &status, 0) == 0 &&
            S_ISDIR(status.st_mode)) {
            continue;
        }
        others.emplace_back(name);
    }
    posix::SystemCloseDir(folder);
    std::sort(others.begin(), others.end());
}

}  // namespace platform
