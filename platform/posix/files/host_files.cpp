// File services on POSIX: attributes, open, create, read, write, size and close of the files
// DOS paths name, with DOS's rules for read-only files and for what is not a plain file.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__linux__)
#include <sys/statfs.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/host_services.h"
#include "platform/operator_notes.h"
#include "platform/posix/host_errors.h"
#include "platform/posix/interrupted_calls.h"
#include "platform/posix/list_replace/in_place.h"
#include "platform/posix/list_replace/replaced_file.h"
#include "platform/posix/paths/lookup_notes.h"
#include "platform/posix/paths/path_resolver.h"
#include "platform/posix/posix_calls.h"

namespace platform {

namespace {

// The file services' state for the whole run; the strings keep their capacity from call to
// call.
struct FileServices {
    ResolvedEntry entry;         // the last lookup's result
    std::string entryHostPath;   // the host path of the entry last resolved, for the operator
    mode_t refusedMode = 0;      // what the entry a refused open found was
    bool createNothing = false;  // a run that only checks: creates, cuts and writes nothing

    // Whether /proc reopens a handle here; false once a reopen found no /proc (a chroot).
    bool procReopens = true;
    // A handle on /proc/self/fd, so that a reopen looks up one name rather than four; -1
    // where it cannot be had (the full path is then taken).
    int procFds = -1;
    bool procFdsGivenUp = false;

    // The path being opened: the entry's name under its folder, or a link's target.
    std::string followed;
    char linkTarget[4096];

    const char* outputPlan = "";  // how the list the create gave is written, for a check
    std::string listPath;         // the host path of the list being written, for the operator
    std::string listFolder;       // its folder, where it is put in place at its close
};

FileServices files;

// Another program may make or remove the file between the lookup and the open; the lookup is
// then taken again, a few times at most.
constexpr int CreateAttempts = 3;

// DOS's read-only attribute: not one write permission bit. It binds root as well, whom the
// host itself would let write.
bool IsReadOnly(const struct stat& status) {
    return (status.st_mode & 0222) == 0;
}

int OpenRestarting(int at, const char* path, int flags, mode_t mode = 0) {
    return posix::RestartInterrupted([&] { return posix::SystemOpenAt(at, path, flags, mode); });
}

int StatusRestarting(int fd, struct stat& status) {
    if (posix::RestartInterrupted([&] { return posix::SystemFstat(fd, &status); }) != 0) {
        return errno;
    }
    return 0;
}

DosError CloseAfterFailure(int fd, DosError error) {
    posix::SystemClose(fd);
    return error;
}

bool OutOfHandles(int error) {
    return error == EMFILE || error == ENFILE;
}

// A lookup whose facts, found or failed, are handed on to the operator's notes.
DosError Resolve(std::string_view dosPath, LastLink lastLink, Learn learn = Learn::Status) {
    const DosError error = ResolveDosPath(dosPath, lastLink, files.entry, learn);
    TellLookup();
    return error;
}

// A refusal of the entry last resolved, in words of the host's or of the program's own.
void NoteEntryRefused(std::string_view reason) {
    ResolvedHostPath(files.entryHostPath);
    notes::NoteRefusal(files.entryHostPath, reason);
}

// DOS's own rules refuse an entry for what it is.
const char* KindReason(mode_t mode) {
    if (S_ISDIR(mode)) return "it is a folder";
    if (S_ISLNK(mode)) return "it is a symbolic link, and FREEDL.TXT is never written through one";
    if (S_ISREG(mode)) return "it is read-only (no write permission bit)";
    if (S_ISFIFO(mode)) return "it is a FIFO (a named pipe), not a plain file";
    if (S_ISSOCK(mode)) return "it is a socket, not a plain file";
    return "it is a device, not a plain file, and a device is never opened";
}

// An open or create refused by the host: the reason is kept for the operator, with what the
// account running the program may do where permission was refused.
DosError Refused(int error, HostCall call) {
    NoteRefusal(error, 0);
    NoteEntryRefused(HostReason(error));
    TellUnfollowedEntry(files.entry.folder, files.entry.name, error);
    if ((error == EACCES || error == EPERM) && call != HostCall::Create) {
        TellRefusedAccount(files.entry.folder, files.entry.name, call == HostCall::OpenReadWrite);
    }
    return DosErrorFromErrno(error, call);
}

// Refused for what the entry is.
DosError RefusedKind(mode_t mode) {
    NoteRefusal(0, mode);
    NoteEntryRefused(KindReason(mode));
    // No access would open what is not a plain file; a read-only one is refused for the access.
    if (!S_ISREG(mode)) notes::NoteRefusedWhateverTheAccess();
    return DosError::AccessDenied;
}

// A refusal of a call on an open file; no path is at hand there.
DosError RefusedOnHandle(int error, HostCall call) {
    notes::NoteRefusal("", HostReason(error));
    return DosErrorFromErrno(error, call);
}

// Refused by a rule of the program's own.
DosError RefusedBecause(std::string_view reason) {
    NoteEntryRefused(reason);
    return DosError::AccessDenied;
}

// Whether an open with O_PATH was refused as such, where an open without it may pass.
bool NamingRefused(int error) {
    return error == EPERM || error == EINVAL || error == EOPNOTSUPP || error == ENOSYS ||
           error == EACCES;
}

int ProcFds() {
#if defined(O_PATH)
    if (files.procFds < 0 && !files.procFdsGivenUp) {
        files.procFds = OpenRestarting(AT_FDCWD, "/proc/self/fd", O_PATH | O_DIRECTORY | O_CLOEXEC);
    }
#endif
    return files.procFds >= 0 ? files.procFds : AT_FDCWD;
}

// Gives the program's own files every descriptor the file services hold for themselves.
bool GiveUpHeldHandles() {
    bool any = false;
    if (files.procFds >= 0) {
        posix::SystemClose(files.procFds);
        files.procFds = -1;
        any = true;
    }
    files.procFdsGivenUp = true;
    const bool kept = GiveUpKeptHandles();
    return kept || any;
}

// A check opens nothing for writing where that open itself would write: an overlay copies the
// file up into its upper layer at such an open. There the access is asked without the open,
// and the file is opened for reading; false with errno when the access is refused. A file
// system that cannot be told is taken for an overlay, so that a check never writes.
bool CheckedWithoutWriting(int named, int& flags) {
    if (!files.createNothing || (flags & O_ACCMODE) == O_RDONLY) return true;
#if defined(__linux__)
    constexpr long OverlayMagic = 0x794c7630;
    struct statfs fileSystem {};
    if (posix::SystemFileSystemStatus(named, &fileSystem) == 0 &&
        fileSystem.f_type != OverlayMagic) {
        return true;
    }
#else
    (void)named;
    return true;
#endif
    if (posix::SystemAccessAt(files.entry.folder, files.entry.name, W_OK, AT_EACCESS) != 0) {
        return false;
    }
    flags = (flags & ~O_ACCMODE) | O_RDONLY;
    return true;
}

// Opens the entry with flags only once it is seen to be a plain file (writable, when asked),
// so that nothing that took its place after the lookup, a FIFO or a device, is ever opened
// for reading or writing: a handle that names the file without opening it, its kind asked of
// that handle, then that very file reopened through /proc. A link is followed unless
// followLink is false; then the link itself is refused. -1 with errno, or with refused set.
int OpenPlainFile(int flags, bool followLink, bool writable, bool& refused) {
    refused = false;
#if defined(O_PATH)
    const int named = OpenRestarting(files.entry.folder, files.entry.name,
                                     O_PATH | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW));
    // A handle that only names a file may be refused as such (some sandboxes): the open is
    // then made as where no handle can be reopened.
    if (named < 0 && !NamingRefused(errno)) return -1;
    if (named >= 0) {
        struct stat status {};
        const int statusError = StatusRestarting(named, status);
        if (statusError != 0 || !S_ISREG(status.st_mode) || (writable && IsReadOnly(status))) {
            posix::SystemClose(named);
            refused = statusError == 0;
            files.refusedMode = status.st_mode;
            errno = statusError;
            return -1;
        }
        if (!CheckedWithoutWriting(named, flags)) {
            const int error = errno;
            posix::SystemClose(named);
            errno = error;
            return -1;
        }
        if (files.procReopens) {
            char reopen[32];
            const int at = ProcFds();
            std::snprintf(reopen, sizeof reopen, at == AT_FDCWD ? "/proc/self/fd/%d" : "%d", named);
            const int fd = OpenRestarting(at, reopen, flags | O_NOCTTY | O_CLOEXEC);
            const int error = errno;
            posix::SystemClose(named);
            // With no descriptor left for the reopen, the file is opened as where no handle can be
            // reopened: one descriptor, and a FIFO swapped in at that moment is opened without
            // waiting and refused.
            if (fd >= 0 || (error != ENOENT && !OutOfHandles(error))) {
                errno = error;
                return fd;
            }
            if (error == ENOENT) files.procReopens = false;
        } else {
            posix::SystemClose(named);
        }
    }
#endif
    // No way to reopen a handle: the kind is asked of the entry and then of what was opened,
    // O_NONBLOCK keeping a FIFO that took the file's place meanwhile from making it wait.
    struct stat before {};
    const char* name = files.entry.name;
    const int statusFlags = followLink ? 0 : AT_SYMLINK_NOFOLLOW;
    if (posix::RestartInterrupted([&] {
            return posix::SystemFstatAt(files.entry.folder, name, &before, statusFlags);
        }) != 0) {
        return -1;
    }
    if (!S_ISREG(before.st_mode) || (writable && IsReadOnly(before))) {
        refused = true;
        files.refusedMode = before.st_mode;
        return -1;
    }
    const int fd =
        OpenRestarting(files.entry.folder, name,
                       flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW));
    if (fd < 0) return -1;
    struct stat after {};
    const int error = StatusRestarting(fd, after);
    if (error != 0 || after.st_dev != before.st_dev || after.st_ino != before.st_ino ||
        !S_ISREG(after.st_mode)) {
        posix::SystemClose(fd);
        refused = error == 0;
        files.refusedMode = after.st_mode;
        errno = error;
        return -1;
    }
    return fd;
}

// Past this many links followed in one open, the host too would call it a loop.
constexpr int LinkHops = 40;

// Replaces followed, a link under at, with the path it leads to; false with errno.
bool FollowLink(int& at, std::string& path) {
    const ssize_t length =
        posix::SystemReadLinkAt(at, path.c_str(), files.linkTarget, sizeof files.linkTarget);
    if (length < 0) return false;
    if (static_cast<std::size_t>(length) == sizeof files.linkTarget) {
        errno = ENAMETOOLONG;
        return false;
    }
    const std::string_view target(files.linkTarget, static_cast<std::size_t>(length));
    if (target.empty()) {
        errno = ENOENT;
        return false;
    }
    if (target.front() == '/') {
        at = AT_FDCWD;
        path.assign(target);
        return true;
    }
    // A relative target is taken from the folder that holds the link.
    const std::size_t slash = path.rfind('/');
    path.resize(slash == std::string::npos ? 0 : slash + 1);
    path += target;
    return true;
}

// As CheckedWithoutWriting, for a plain file at path under at, before it is opened: on an
// overlay a check asks for the access and opens the file for reading.
bool CheckedWithoutWritingAt(int at, const char* path, int& flags) {
    if (!files.createNothing || (flags & O_ACCMODE) == O_RDONLY) return true;
#if defined(O_PATH)
    const int named = OpenRestarting(at, path, O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (named < 0) return true;  // the open itself then tells what is wrong
    const bool checked = CheckedWithoutWriting(named, flags);
    const int error = errno;
    posix::SystemClose(named);
    errno = error;
    return checked;
#else
    (void)at;
    (void)path;
    return true;
#endif
}

// Opens the entry last resolved as a plain file for reading, only once it is seen to be one:
// links are followed here, one at a time, and the kind of the very entry to be opened is taken
// before the open (from the listing, or its status) and refused unless a plain file (writable,
// when asked), so that no device is ever opened, a link to one included. The open follows no
// link, never waits and takes no terminal, and the kind is checked again on the file opened,
// so a FIFO swapped in that instant is closed unread. -1 with errno, or with refused set.
int OpenForReading(int flags, bool writable, bool& refused) {
    refused = false;
    int at = files.entry.folder;
    files.followed.assign(files.entry.name);
    // The kind known of the entry itself: the listing's, or a plain file whose status the
    // lookup took through any link (the open then finds out whether it is one).
    unsigned char kind = files.entry.listedKind;
    if (files.entry.statusKnown) kind = S_ISREG(files.entry.status.st_mode) ? DT_REG : DT_UNKNOWN;
    for (int hop = 0;;) {
        if (kind != DT_REG) {
            struct stat status {};
            if (posix::RestartInterrupted([&] {
                    return posix::SystemFstatAt(at, files.followed.c_str(), &status,
                                                AT_SYMLINK_NOFOLLOW);
                }) != 0) {
                return -1;
            }
            if (S_ISLNK(status.st_mode)) {
                if (++hop > LinkHops) {
                    errno = ELOOP;
                    return -1;
                }
                kind = DT_UNKNOWN;
                if (FollowLink(at, files.followed)) continue;
                // No longer a link (another took its place): its kind is asked again.
                if (errno == EINVAL) continue;
                return -1;
            }
            if (!S_ISREG(status.st_mode) || (writable && IsReadOnly(status))) {
                refused = true;
                files.refusedMode = status.st_mode;
                return -1;
            }
        }
        int opening = flags;
        if (!CheckedWithoutWritingAt(at, files.followed.c_str(), opening)) return -1;
        const int fd = OpenRestarting(at, files.followed.c_str(),
                                      opening | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
        if (fd < 0 && errno == ELOOP && ++hop <= LinkHops) {
            kind = DT_UNKNOWN;  // a link, or one put in its place: its kind is asked of it
            continue;
        }
        if (fd < 0) return -1;
        struct stat opened {};
        const int error = StatusRestarting(fd, opened);
        if (error != 0 || !S_ISREG(opened.st_mode) || (writable && IsReadOnly(opened))) {
            posix::SystemClose(fd);
            refused = error == 0;
            files.refusedMode = opened.st_mode;
            errno = error;
            return -1;
        }
        return fd;
    }
}

// A list written in place is held by its run from before anything is cut to the end of the
// run, so that a second run stops with 5 instead of emptying it or mixing its blocks in: an
// exclusive lock of the open file over the whole file, asked for without waiting, which
// another program can ask about without taking it. A check only asks, so it never turns a
// run away. A file system that keeps no locks leaves the list unheld.
#if defined(F_OFD_SETLK)
constexpr int TakeLock = F_OFD_SETLK;
constexpr int AskLock = F_OFD_GETLK;
#else
constexpr int TakeLock = F_SETLK;
constexpr int AskLock = F_GETLK;
#endif

struct flock WholeFileLock() {
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    return lock;
}

bool KeepsNoLocks(int error) {
    switch (error) {
        case ENOLCK:
        case EOPNOTSUPP:
#if ENOTSUP != EOPNOTSUPP
        case ENOTSUP:
#endif
        case ENOSYS:
        case EINVAL:
            return true;
        default:
            return false;
    }
}

// A lock of another's: a lock of an open file tells no process; one of a process does.
DosError RefusedAsHeld(const struct flock& holder) {
    if (holder.l_pid > 0) {
        return RefusedBecause("process " + std::to_string(holder.l_pid) +
                              " holds a lock on it, and it is written in place");
    }
    return RefusedBecause(
        "another run writing it in place, or a program reading it, holds a lock on it");
}

// Closes the file when it is held by another.
DosError HoldInPlace(int fd) {
    struct flock lock = WholeFileLock();
    if (posix::SystemLock(fd, files.createNothing ? AskLock : TakeLock, &lock) != 0) {
        const int error = errno;
        if (KeepsNoLocks(error)) return DosError::None;
        if (error != EAGAIN && error != EACCES) {
            return CloseAfterFailure(fd, Refused(error, HostCall::Create));
        }
        struct flock holder = WholeFileLock();
        if (posix::SystemLock(fd, AskLock, &holder) != 0) holder.l_pid = 0;
        return CloseAfterFailure(fd, RefusedAsHeld(holder));
    }
    if (files.createNothing && lock.l_type != F_UNLCK)
        return CloseAfterFailure(fd, RefusedAsHeld(lock));
    return DosError::None;
}

// The folder that holds the entry last resolved, as a handle and a name to reach it by.
int EntryFolder(std::string& scratch, const char*& name) {
    if (files.entry.folder != AT_FDCWD) {
        name = ".";
        return files.entry.folder;
    }
    scratch.assign(files.entry.name);
    const std::size_t slash = scratch.rfind('/');
    scratch.resize(slash == 0 || slash == std::string::npos ? 1 : slash);
    if (slash == std::string::npos) scratch[0] = '.';
    name = scratch.c_str();
    return AT_FDCWD;
}

// Whether a user other than the one running the program may write the folder: its owner is
// another, or its group or others have write permission.
bool OthersMayWrite(const struct stat& folder) {
    return folder.st_uid != geteuid() || (folder.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

// An existing FREEDL.TXT with a second name, in a folder others may write: that name may have
// been planted there, and cutting the list would empty the file it names too. In a folder
// only the running user writes, the link is that user's own and the list is written.
DosError RefusePlantedHardLink(int fd) {
    struct stat status {};
    if (StatusRestarting(fd, status) != 0) return Refused(errno, HostCall::Create);
    if (status.st_nlink <= 1) return DosError::None;
    std::string scratch;
    const char* name = nullptr;
    const int at = EntryFolder(scratch, name);
    struct stat folderStatus {};
    if (posix::SystemFstatAt(at, name, &folderStatus, 0) != 0) {
        return Refused(errno, HostCall::Create);
    }
    if (!OthersMayWrite(folderStatus)) return DosError::None;
    const std::string reason = "it has " + std::to_string(status.st_nlink) +
                               " hard links and its folder may be written by others, so another "
                               "name of it may have been planted there and would be emptied "
                               "too; remove this name (the run makes the list anew) and look at "
                               "the others, or let only the running user write the folder";
    return RefusedBecause(reason);
}

#if defined(O_PATH)
constexpr int FolderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
constexpr int FolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

// A folder, on a handle that only names it where the host allows one (some sandboxes refuse
// O_PATH), else opened for reading. -1 with errno.
int OpenFolder(int at, const char* name) {
    const int fd = OpenRestarting(at, name, FolderFlags);
    if (fd >= 0 || !NamingRefused(errno)) return fd;
    return OpenRestarting(at, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// The folder of the entry last resolved, on a handle of the output's own (the resolver may
// give its handles up), and the entry's name in it. -1 with errno.
int OpenOutputFolder(const char*& name) {
    if (files.entry.folder != AT_FDCWD) {
        name = files.entry.name;
        return posix::SystemDuplicate(files.entry.folder);
    }
    const char* slash = std::strrchr(files.entry.name, '/');
    name = slash == nullptr ? files.entry.name : slash + 1;
    std::string scratch;
    const char* folderName = nullptr;
    const int at = EntryFolder(scratch, folderName);
    return OpenFolder(at, folderName);
}

// A new list's temporary name that could not be removed is told, with the host's reason.
void TellLeftTemporaryName() {
    const char* name = nullptr;
    const int error = posix::LeftTemporaryName(name);
    if (error == 0) return;
    std::string path = files.listFolder;
    if (path.back() != '/') path += '/';
    path += name;
    notes::NoteLeftTemporaryName(path, HostReason(error));
}

// How the list the create gave is written, for a check's report.
constexpr const char* ReplacedWhole =
    "replaced whole: written to a new file of its folder, which takes its name at the end";

// One try of the create: again when the file changed under it or handles were given up.
struct Attempt {
    bool again = false;
    DosError error = DosError::None;
};

Attempt Done(DosError error) {
    return Attempt{false, error};
}

constexpr Attempt Again{true, DosError::None};

// The kept folder handles go before the create fails for want of one.
Attempt FailedCall(int error) {
    if (OutOfHandles(error) && GiveUpHeldHandles()) return Again;
    return Done(Refused(error, HostCall::Create));
}

Attempt Opened(int fd, const char* plan, Handle& handle) {
    handle = fd;
    files.outputPlan = plan;
    return Done(DosError::None);
}

// The list is cut only once it is held.
Attempt WriteInPlace(int fd, const char* plan, Handle& handle) {
    const DosError held = HoldInPlace(fd);
    if (held != DosError::None) return Done(held);
    if (!files.createNothing &&
        posix::RestartInterrupted([&] { return posix::SystemTruncate(fd, 0); }) != 0) {
        return Done(CloseAfterFailure(fd, Refused(errno, HostCall::Create)));
    }
    return Opened(fd, plan, handle);
}

Attempt CreateNewList(Handle& handle) {
    const char* name = nullptr;
    const int folder = OpenOutputFolder(name);
    if (folder < 0) return FailedCall(errno);
    int fd = -1;
    const posix::Replacement made =
        posix::MakeReplacement(folder, files.listFolder, name, nullptr, fd);
    const int error = errno;
    posix::SystemClose(folder);
    TellLeftTemporaryName();
    if (made == posix::Replacement::Made) return Opened(fd, ReplacedWhole, handle);
    return FailedCall(error);
}

// An existing list open as fd, as the create and the check both see it: its status, its
// folder open, the name it is reached by there, and why it would be written in place
// (nullptr: replaced whole).
struct ExistingList {
    struct stat status {};
    int folder = -1;
    const char* name = nullptr;
    const char* inPlace = nullptr;
};

// False, with fd closed and the attempt's outcome in failed, when a planted hard link is
// refused or the list or its folder cannot be asked.
bool ExamineExistingList(int fd, ExistingList& list, Attempt& failed) {
    const DosError linked = RefusePlantedHardLink(fd);
    if (linked != DosError::None) {
        failed = Done(CloseAfterFailure(fd, linked));
        return false;
    }
    if (StatusRestarting(fd, list.status) != 0) {
        failed = Done(CloseAfterFailure(fd, Refused(errno, HostCall::Create)));
        return false;
    }
    list.folder = OpenOutputFolder(list.name);
    if (list.folder < 0) {
        const int error = errno;
        posix::SystemClose(fd);
        failed = FailedCall(error);
        return false;
    }
    if (posix::InPlaceReason(fd, list.status, list.folder, list.inPlace) != 0) {
        const int error = errno;
        posix::SystemClose(list.folder);
        posix::SystemClose(fd);
        failed = FailedCall(error);
        return false;
    }
    return true;
}

// The existing list is open for writing and known to be a plain file, not a link.
Attempt ReplaceExistingList(int fd, Handle& handle) {
    ExistingList list;
    Attempt failed;
    if (!ExamineExistingList(fd, list, failed)) return failed;
    const int folder = list.folder;
    if (list.inPlace != nullptr) {
        posix::SystemClose(folder);
        return WriteInPlace(fd, list.inPlace, handle);
    }
    int made = -1;
    const posix::Replacement replacement =
        posix::MakeReplacement(folder, files.listFolder, list.name, &list.status, made);
    const int error = errno;
    posix::SystemClose(folder);
    TellLeftTemporaryName();
    if (replacement == posix::Replacement::Made) {
        posix::SystemClose(fd);
        return Opened(made, ReplacedWhole, handle);
    }
    const char* inPlace = posix::InPlaceReason(replacement);
    if (inPlace != nullptr) return WriteInPlace(fd, inPlace, handle);
    posix::SystemClose(fd);
    return FailedCall(error);
}

Attempt OpenExistingList(Handle& handle) {
    // The file is cut or replaced only once it is open and still a plain, writable file.
    bool refused = false;
    const int fd = OpenPlainFile(O_WRONLY, false, true, refused);
    if (refused) return Done(RefusedKind(files.refusedMode));
    if (fd >= 0) return ReplaceExistingList(fd, handle);
    if (errno == ENOENT) return Again;
    return FailedCall(errno);
}

// ---- A check's stand-ins: every refusal the create would make, nothing made, cut or written,
// and no open that writes (an overlay copies a file up at an open for writing).

Attempt CheckNewList(Handle& handle) {
    const char* name = nullptr;
    const int folder = OpenOutputFolder(name);
    if (folder < 0) return FailedCall(errno);
    if (posix::SystemAccessAt(folder, ".", W_OK | X_OK, AT_EACCESS) != 0) {
        const int error = errno;
        posix::SystemClose(folder);
        return Done(Refused(error, HostCall::Create));
    }
    // An open of the folder stands for the new file made in it.
    const int fd = OpenRestarting(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const int error = errno;
    posix::SystemClose(folder);
    if (fd < 0) return FailedCall(error);
    return Opened(fd, ReplacedWhole, handle);
}

Attempt CheckExistingList(Handle& handle) {
    if (posix::SystemAccessAt(files.entry.folder, files.entry.name, W_OK, AT_EACCESS) != 0)
        return FailedCall(errno);
    bool refused = false;
    const int fd = OpenPlainFile(O_RDONLY, false, true, refused);
    if (refused) return Done(RefusedKind(files.refusedMode));
    if (fd < 0) return errno == ENOENT ? Again : FailedCall(errno);
    ExistingList list;
    Attempt failed;
    if (!ExamineExistingList(fd, list, failed)) return failed;
    const int folder = list.folder;
    const char* reason = list.inPlace;
    if (reason == nullptr && posix::ForeseenInPlaceReason(folder, list.status, reason) != 0) {
        const int error = errno;
        posix::SystemClose(folder);
        posix::SystemClose(fd);
        return FailedCall(error);
    }
    if (reason != nullptr) {
        posix::SystemClose(folder);
        return WriteInPlace(fd, reason, handle);
    }
    // An open of the folder stands for the new file, made while the list is open, as a run
    // makes it; then the list is closed, as a run closes it.
    const int standIn = OpenRestarting(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const int error = errno;
    posix::SystemClose(folder);
    posix::SystemClose(fd);
    if (standIn < 0) return FailedCall(error);
    return Opened(standIn, ReplacedWhole, handle);
}
}  // namespace

DosError LookUpAttributes(std::string_view dosPath, std::uint8_t& attributes) {
    attributes = 0;
    const DosError error = Resolve(dosPath, LastLink::Follow);
    if (error != DosError::None) return error;
    if (!files.entry.exists) return DosErrorFromErrno(ENOENT, HostCall::Lookup, PathPart::Last);
    // No host file is a volume label, and the host keeps no hidden, system or archive bits.
    if (S_ISDIR(files.entry.status.st_mode)) {
        attributes = AttrDirectory;
    } else if (S_ISREG(files.entry.status.st_mode) && IsReadOnly(files.entry.status)) {
        attributes = AttrReadOnly;
    }
    return DosError::None;
}

Named WhatIsNamed(std::string_view dosPath) {
    const DosError error = Resolve(dosPath, LastLink::Follow, Learn::NameOnly);
    // With no descriptor free even to look, the name may well be there: the open that follows
    // finds none either and stops the run with 4, as on DOS, rather than the file being passed
    // over as missing.
    if (error == DosError::TooManyOpenFiles) return Named::File;
    if (error != DosError::None) return Named::Nothing;
    if (!files.entry.exists) return Named::Nothing;
    // A kept listing tells a plain file or folder from its entry; a link or an untold type is
    // asked of the host. No host file is a volume label.
    bool folder = false;
    if (files.entry.statusKnown) {
        folder = S_ISDIR(files.entry.status.st_mode);
    } else if (files.entry.listedKind == DT_REG || files.entry.listedKind == DT_DIR) {
        folder = files.entry.listedKind == DT_DIR;
    } else {
        if (posix::RestartInterrupted([&] {
                return posix::SystemFstatAt(files.entry.folder, files.entry.name,
                                            &files.entry.status, 0);
            }) != 0) {
            TellUnfollowedEntry(files.entry.folder, files.entry.name, errno);
            return Named::Nothing;
        }
        folder = S_ISDIR(files.entry.status.st_mode);
    }
    if (folder) return Named::Folder;
    OfferEntryToOpen();
    return Named::File;
}

void BeginFileSearch() {
    BeginLookupGroup();
}

void EndFileSearch() {
    EndLookupGroup();
}

DosError OpenExisting(std::string_view dosPath, Access access, Handle& handle) {
    handle = -1;
    const bool writable = access == Access::ReadWrite;
    const HostCall call = writable ? HostCall::OpenReadWrite : HostCall::OpenRead;
    // Straight after the search that found it, the open starts from the entry it resolved.
    bool resolved = ResolvedAgain(dosPath);
    for (;;) {
        if (!resolved) {
            const DosError error = Resolve(dosPath, LastLink::Follow, Learn::NameOnly);
            // A lookup that found no descriptor free gets the kept ones, as the open would.
            if (error == DosError::TooManyOpenFiles && GiveUpHeldHandles()) continue;
            if (error != DosError::None) return error;
        }
        resolved = false;
        if (!files.entry.exists) return DosErrorFromErrno(ENOENT, call, PathPart::Last);
        // A directory, device, FIFO or socket is refused before any open, so none is ever
        // woken or waited on.
        if (files.entry.statusKnown && !S_ISREG(files.entry.status.st_mode)) {
            return RefusedKind(files.entry.status.st_mode);
        }
        if (files.entry.statusKnown && writable && IsReadOnly(files.entry.status)) {
            return RefusedKind(files.entry.status.st_mode);
        }
        bool refused = false;
        const int fd = OpenForReading(writable ? O_RDWR : O_RDONLY, writable, refused);
        if (refused) return RefusedKind(files.refusedMode);
        if (fd >= 0) {
            handle = fd;
            return DosError::None;
        }
        // A link that leads nowhere, or round in a loop, is a missing file.
        if (errno == ELOOP || errno == ENOTDIR) errno = ENOENT;
        // The kept folder handles go before the program's own open fails for want of one.
        if (OutOfHandles(errno) && GiveUpHeldHandles()) continue;
        return Refused(errno, call);
    }
}

DosError CreateOrEmpty(std::string_view dosPath, Handle& handle) {
    handle = -1;
    files.outputPlan = "";
    for (int attempt = 0; attempt < CreateAttempts; ++attempt) {
        const DosError error = Resolve(dosPath, LastLink::Keep);
        if (error != DosError::None) return error;
        ResolvedHostPath(files.listPath);
        const std::size_t slash = files.listPath.rfind('/');
        files.listFolder.assign(files.listPath, 0,
                                slash == 0 || slash == std::string::npos ? 1 : slash);
        Attempt made;
        if (!files.entry.exists) {
            made = files.createNothing ? CheckNewList(handle) : CreateNewList(handle);
        } else if (!S_ISREG(files.entry.status.st_mode) || IsReadOnly(files.entry.status)) {
            // Never through a link, so a link planted in a shared folder cannot aim the output
            // elsewhere; never over a directory, device, FIFO or socket, nor a read-only file.
            return RefusedKind(files.entry.status.st_mode);
        } else {
            made = files.createNothing ? CheckExistingList(handle) : OpenExistingList(handle);
        }
        if (!made.again) return made.error;
    }
    return RefusedBecause("it kept being made and removed by another program");
}

std::string_view OutputPlan() {
    return files.outputPlan;
}
void CreateAndWriteNothing() {
    files.createNothing = true;
}

DosError ReadBytes(Handle handle, void* buffer, std::size_t count, std::size_t& got) {
    got = 0;
    const ssize_t taken =
        posix::RestartInterrupted([&] { return posix::SystemRead(handle, buffer, count); });
    if (taken < 0) return RefusedOnHandle(errno, HostCall::Read);
    got = static_cast<std::size_t>(taken);
    return DosError::None;
}

DosError WriteBytes(Handle handle, const void* buffer, std::size_t count, std::size_t& written) {
    written = 0;
    if (files.createNothing) {
        written = count;
        return DosError::None;
    }
    const char* bytes = static_cast<const char*>(buffer);
    while (written < count) {
        const ssize_t put = posix::RestartInterrupted(
            [&] { return posix::SystemWrite(handle, bytes + written, count - written); });
        if (put > 0) {
            written += static_cast<std::size_t>(put);
        } else if (put == 0) {
            break;  // the host took nothing: as a full disk
        } else {
            // A full disk or a file-size limit ends in a short write (None), keeping what the
            // host did write.
            return RefusedOnHandle(errno, HostCall::Write);
        }
    }
    return DosError::None;
}

DosError MeasureFile(Handle handle, std::uint64_t& size) {
    size = 0;
    struct stat status {};
    if (posix::SystemFstat(handle, &status) != 0) return RefusedOnHandle(errno, HostCall::Size);
    size = static_cast<std::uint64_t>(status.st_size);
    return DosError::None;
}

DosError Close(Handle handle) {
    // No retry on close: the descriptor is released even when close fails or is interrupted,
    // and a second close could hit a descriptor that another open has been given meanwhile.
    // An interrupted close is taken as done: the descriptor is gone either way.
    if (posix::SystemClose(handle) == 0 || errno == EINTR) return DosError::None;
    return RefusedOnHandle(errno, HostCall::Close);
}

DosError CloseOutput(Handle handle, bool publish) {
    if (!posix::IsReplacement(handle)) return Close(handle);
    if (!publish) {
        posix::DropReplacement(handle);
        TellLeftTemporaryName();
        return DosError::None;
    }
    // The list takes its place in the folder at the path it was made in.
    int folder = -1;
    do {
        folder = OpenFolder(AT_FDCWD, files.listFolder.c_str());
    } while (folder < 0 && OutOfHandles(errno) && GiveUpHeldHandles());
    const int published = folder < 0 ? -1 : posix::PublishReplacement(handle, folder);
    const int error = errno;
    if (folder >= 0) posix::SystemClose(folder);
    if (folder < 0) posix::DropReplacement(handle);
    TellLeftTemporaryName();
    if (published == 0) return DosError::None;
    // The old list, or none, stays as it was.
    notes::NoteRefusal(files.listPath, HostReason(error));
    return DosErrorFromErrno(error, HostCall::Close);
}

}  // namespace platform
