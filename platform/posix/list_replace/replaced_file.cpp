// The replacement of a file by rename: a new file with no name (O_TMPFILE) linked under a
// temporary name and renamed over the old one once whole; a named temporary from the start
// where no unnamed file can be linked (no /proc). The temporary name holds a ':', which no DOS
// program can spell, and the number of the process that made it, so that a later run knows a
// name left by a run that was killed between its link and its rename.
#include "platform/posix/list_replace/replaced_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/host_services.h"
#include "platform/operator_notes.h"
#include "platform/posix/interrupted_calls.h"
#include "platform/posix/posix_calls.h"

namespace posix {

namespace {

constexpr char TemporaryPrefix[] = ".zorbu-list:";

struct Pending {
    int fd = -1;
    int folder = -1;   // the folder's handle while a call of the replacement runs
    std::string name;  // the file's name, as the host spells it
    bool named = false;
    char temporary[sizeof TemporaryPrefix + 24] = {};
    // The temporary name's whole host path, which the ending signals' handler can remove.
    char temporaryPath[PATH_MAX] = {};
    // Set while the temporary name may exist.
    volatile sig_atomic_t temporaryMayExist = 0;
    int leftError = 0;  // why the last removal of the temporary name failed; 0: none left
};

Pending pending;

void Forget() {
    pending.folder = -1;
    pending.fd = -1;
}

// Whether an unnamed file can be given a name: linkat through /proc/self/fd, which a chroot
// or a sandbox without /proc lacks.
bool UnnamedFilesLink() {
    return SystemAccessAt(AT_FDCWD, "/proc/self/fd", X_OK, 0) == 0;
}

bool IsTemporaryName(const char* name, long& pid) {
    const std::size_t prefix = sizeof TemporaryPrefix - 1;
    if (std::strncmp(name, TemporaryPrefix, prefix) != 0) return false;
    char* end = nullptr;
    pid = std::strtol(name + prefix, &end, 10);
    return end != name + prefix && *end == '\0' && pid > 0;
}

// A temporary name whose process is gone was left by a kill between its link and its rename
// (or by a power loss); one of a living process is that run's own, in the middle of its end.
// Housekeeping: whatever of it fails, the run goes on, and a name left is tried again next run.
void RemoveStaleTemporaries(int folder) {
    const int listing = RestartInterrupted(
        [&] { return SystemOpenAt(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0); });
    if (listing < 0) return;
    DIR* entries = SystemOpenDir(listing);
    if (entries == nullptr) {
        SystemClose(listing);
        return;
    }
    const long self = static_cast<long>(getpid());
    while (const dirent* entry = SystemReadDir(entries)) {
        long pid = 0;
        if (!IsTemporaryName(entry->d_name, pid)) continue;
        // Only "no such process" tells it gone: another user's process may not be asked (EPERM).
        const bool gone =
            pid == self || (SystemAskProcess(static_cast<pid_t>(pid)) != 0 && errno == ESRCH);
        if (gone) SystemUnlinkAt(folder, entry->d_name, 0);
    }
    SystemCloseDir(entries);
}

int OpenNamed(mode_t mode) {
    pending.temporaryMayExist = 1;
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC;
    const int fd = RestartInterrupted(
        [&] { return SystemOpenAt(pending.folder, pending.temporary, flags, mode); });
    if (fd < 0) pending.temporaryMayExist = 0;
    return fd;
}

// The new file, unnamed where it can be linked later, else under the temporary name.
int OpenNew(mode_t mode) {
    if (UnnamedFilesLink()) {
        const int fd = RestartInterrupted([&] {
            return SystemOpenUnnamed(pending.folder, pending.name.c_str(),
                                     O_WRONLY | O_NOCTTY | O_CLOEXEC, mode);
        });
        // A file system that makes no unnamed file answers in one of these ways.
        if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) {
            pending.named = false;
            return fd;
        }
    }
    pending.named = true;
    return OpenNamed(mode);
}

// 0, or the host error with which the name is left; errno is kept. Async-signal-safe.
int RemovePendingName() {
    if (pending.temporaryMayExist == 0 || pending.temporaryPath[0] == '\0') return 0;
    const int savedErrno = errno;
    const int error = SystemUnlink(pending.temporaryPath) == 0 || errno == ENOENT ? 0 : errno;
    pending.temporaryMayExist = 0;
    errno = savedErrno;
    return error;
}

// The temporary name goes by its folder's handle while one is at hand, else by its path; a
// name that cannot be removed is kept for the operator to hear of.
void Unlink() {
    if (pending.temporaryMayExist == 0) return;
    if (pending.folder >= 0) {
        const bool removed = SystemUnlinkAt(pending.folder, pending.temporary, 0) == 0;
        if (!removed && errno != ENOENT) pending.leftError = errno;
    } else if (pending.temporaryPath[0] == '\0') {
        pending.leftError = ENAMETOOLONG;
    } else {
        pending.leftError = RemovePendingName();
    }
    pending.temporaryMayExist = 0;
}

// Whether the new file is refused an owner or mode for good (the user's rights, a file system
// that keeps none), rather than failing.
bool CannotBeGiven(int error) {
    return error == EPERM || error == EINVAL || error == EOPNOTSUPP || error == ENOSYS;
}

// Gives the new file what the old one had: Made, or why not (Failed with errno).
Replacement TakeOver(int fd, const struct stat* old) {
    struct stat made {};
    if (SystemFstat(fd, &made) != 0) return Replacement::Failed;
    if (old == nullptr) {
        // DOS makes the file with no attribute set, so its owner may write it whatever the
        // umask; group and others keep what the umask gives. A host that keeps no modes
        // refuses, and the file is written all the same.
        if ((made.st_mode & S_IWUSR) == 0) SystemChangeMode(fd, (made.st_mode & 07777) | S_IWUSR);
        return Replacement::Made;
    }
    if ((made.st_uid != old->st_uid || made.st_gid != old->st_gid) &&
        SystemChangeOwner(fd, old->st_uid, old->st_gid) != 0) {
        return CannotBeGiven(errno) ? Replacement::OwnerNotKept : Replacement::Failed;
    }
    // Made for its owner alone, the new file would shut out whoever read the old one.
    if (SystemChangeMode(fd, old->st_mode & 07777) != 0) {
        return CannotBeGiven(errno) ? Replacement::ModeNotKept : Replacement::Failed;
    }
    return Replacement::Made;
}

}  // namespace

Replacement MakeReplacement(int folder, std::string_view folderPath, std::string_view name,
                            const struct stat* old, int& fd) {
    fd = -1;
    pending.folder = folder;
    pending.leftError = 0;
    pending.name.assign(name);
    std::snprintf(pending.temporary, sizeof pending.temporary, "%s%ld", TemporaryPrefix,
                  static_cast<long>(getpid()));
    const int length =
        std::snprintf(pending.temporaryPath, sizeof pending.temporaryPath, "%.*s/%s",
                      static_cast<int>(folderPath.size()), folderPath.data(), pending.temporary);
    // A path too long to hold is never cut short: a shorter one could name another file.
    if (length < 0 || static_cast<std::size_t>(length) >= sizeof pending.temporaryPath) {
        pending.temporaryPath[0] = '\0';
    }
    RemoveStaleTemporaries(folder);
    // Made for its owner alone until it has the old file's bits.
    const int made = OpenNew(old == nullptr ? 0666 : 0600);
    if (made < 0) {
        const int error = errno;
        Forget();
        errno = error;
        // A file system that refuses the temporary name's ':' takes no such file either.
        const bool refused =
            error == EACCES || error == EPERM || (pending.named && error == EINVAL);
        return refused ? Replacement::FolderRefuses : Replacement::Failed;
    }
    const Replacement takenOver = TakeOver(made, old);
    if (takenOver != Replacement::Made) {
        const int error = errno;
        SystemClose(made);
        Unlink();
        Forget();
        errno = error;
        return takenOver;
    }
    pending.fd = made;
    pending.folder = -1;
    fd = made;
    return Replacement::Made;
}

bool IsReplacement(int fd) {
    return fd >= 0 && fd == pending.fd;
}

int PublishReplacement(int fd, int folder) {
    pending.folder = folder;
    pending.leftError = 0;
    int error = 0;
    if (!pending.named) {
        char reopen[32];
        std::snprintf(reopen, sizeof reopen, "/proc/self/fd/%d", fd);
        pending.temporaryMayExist = 1;
        int linked =
            SystemLinkAt(AT_FDCWD, reopen, pending.folder, pending.temporary, AT_SYMLINK_FOLLOW);
        if (linked != 0 && errno == EEXIST) {
            // Left by an earlier process of the same number.
            SystemUnlinkAt(pending.folder, pending.temporary, 0);
            linked = SystemLinkAt(AT_FDCWD, reopen, pending.folder, pending.temporary,
                                  AT_SYMLINK_FOLLOW);
        }
        if (linked != 0) error = errno;
    }
    // A network file system may tell of a failed write-back only at the close.
    if (SystemClose(fd) != 0 && errno != EINTR && error == 0) error = errno;
    if (error == 0 && SystemRenameAt(pending.folder, pending.temporary, pending.folder,
                                     pending.name.c_str()) != 0) {
        error = errno;
    }
    if (error == 0) {
        pending.temporaryMayExist = 0;
    } else {
        Unlink();
    }
    Forget();
    errno = error;
    return error == 0 ? 0 : -1;
}

void DropReplacement(int fd) {
    pending.leftError = 0;
    SystemClose(fd);
    Unlink();
    Forget();
}

int LeftTemporaryName(const char*& name) {
    name = pending.temporary;
    return pending.leftError;
}

// A name this cannot remove is left to the next run's sweep: the process is ending.
void DropPendingName() {
    RemovePendingName();
}

void DropPendingNameOrTell() {
    const int error = RemovePendingName();
    if (error == 0) return;
    std::string out;
    notes::AppendLeftTemporaryName(out, pending.temporaryPath, std::strerror(error));
    platform::WriteStandardError(out);
}

}  // namespace posix
