// File services on POSIX: attributes, open, create, read, write, size and close of the files
// DOS paths name, with DOS's rules for read-only files and for what is not a plain file.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <string>

#include "platform/host_services.h"
#include "platform/operator_notes.h"
#include "platform/posix/dos_path_walk.h"
#include "platform/posix/host_errors.h"
#include "platform/posix/posix_calls.h"

namespace platform {

namespace {

// The walk's result; its path keeps its capacity from call to call.
HostTarget target;

// Another program may make or remove the file between the walk and the open; the walk is then
// taken again, a few times at most.
constexpr int CreateAttempts = 3;

// A run that only checks: creates, cuts and writes nothing.
bool createNothing = false;

// DOS's read-only attribute: not one write permission bit. It binds root as well, whom the
// host itself would let write.
bool IsReadOnly(const struct stat& status) {
    return (status.st_mode & 0222) == 0;
}

int OpenRestarting(const char* path, int flags, mode_t mode = 0) {
    int fd = -1;
    do {
        fd = posix::SystemOpen(path, flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

DosError CloseAfterFailure(int fd, DosError error) {
    posix::SystemClose(fd);
    return error;
}

// The host's refusal of the walk's path, in its own words, as its DOS number.
DosError Refused(int error, HostCall call) {
    notes::NoteRefusal(target.path, HostReason(error));
    return DosErrorFromErrno(error, call);
}

// The host's refusal of a call on an open file; no path is at hand there.
DosError RefusedOnHandle(int error, HostCall call) {
    notes::NoteRefusal("", HostReason(error));
    return DosErrorFromErrno(error, call);
}

// A refusal of DOS's own rules: the file is there, but not one the program may use so.
DosError RefusedByRule(const struct stat& status, bool writable) {
    const char* reason = "it is not a plain file (a device, a FIFO or a socket)";
    if (S_ISDIR(status.st_mode)) {
        reason = "it is a folder";
    } else if (S_ISLNK(status.st_mode)) {
        reason = "it is a symbolic link, and FREEDL.TXT is never written through one";
    } else if (S_ISREG(status.st_mode) && writable) {
        reason = "it is read-only (no write permission bit), and is opened for writing";
    }
    notes::NoteRefusal(target.path, reason);
    return DosError::AccessDenied;
}

// Checks what was opened, as the walk's status may already be out of date.
DosError CheckOpened(int fd, bool writable, HostCall call) {
    struct stat status {};
    if (posix::SystemFstat(fd, &status) != 0) return CloseAfterFailure(fd, Refused(errno, call));
    if (!S_ISREG(status.st_mode) || (writable && IsReadOnly(status))) {
        return CloseAfterFailure(fd, RefusedByRule(status, writable));
    }
    // O_NONBLOCK stays: it keeps whatever took the file's place after the walk (a FIFO, a
    // device) from making the open wait, and does nothing to a plain file's reads and writes.
    return DosError::None;
}

// FREEDL.TXT is held by the run writing it, from before anything is cut to the end of the run,
// so a second run stops with 5 instead of emptying it or mixing its blocks in: asked for
// without waiting, never retried. A file system that keeps no locks leaves it unheld. A check
// only asks whether it could be held, with a shared hold given back at once, so a run started
// meanwhile is not turned away by it.
DosError HoldForWriting(int fd) {
    const int operation = createNothing ? LOCK_SH | LOCK_NB : LOCK_EX | LOCK_NB;
    while (flock(fd, operation) != 0) {
        switch (errno) {
            case EINTR:
                continue;
            case ENOLCK:
            case EOPNOTSUPP:
#if ENOTSUP != EOPNOTSUPP
            case ENOTSUP:
#endif
            case ENOSYS:
            case EINVAL:
                return DosError::None;
            default:
                // Held by another run: EWOULDBLOCK, which is 5 at a create.
                notes::NoteRefusal(target.path, "another run holds it while writing its list");
                return CloseAfterFailure(fd, DosErrorFromErrno(errno, HostCall::Create));
        }
    }
    if (createNothing) flock(fd, LOCK_UN);
    return DosError::None;
}

DosError FinishNewFile(int fd, Handle& handle) {
    // Another run may have found the file in the moment since it was made, and hold it.
    const DosError held = HoldForWriting(fd);
    if (held != DosError::None) return held;
    struct stat status {};
    if (posix::SystemFstat(fd, &status) != 0) {
        return CloseAfterFailure(fd, Refused(errno, HostCall::Create));
    }
    // DOS makes the file with no attribute set, so its owner may write it whatever the umask;
    // group and others keep what the umask gives, as with every other program on the host.
    if ((status.st_mode & S_IWUSR) == 0 && fchmod(fd, (status.st_mode & 07777) | S_IWUSR) != 0) {
        // A host that keeps no modes refuses; the file is made and open for writing all the same.
    }
    handle = fd;
    return DosError::None;
}

// The host folder that holds the walk's last component.
std::string FolderOfTarget() {
    const std::size_t slash = target.path.rfind('/');
    return slash == 0 || slash == std::string::npos ? std::string("/")
                                                    : target.path.substr(0, slash);
}

// A check in place of making a new file: its folder must take one. The handle is the folder,
// opened, so it closes like any other.
DosError CheckNewFile(Handle& handle) {
    const std::string folder = FolderOfTarget();
    if (faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
        return Refused(errno, HostCall::Create);
    }
    const int fd = OpenRestarting(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return Refused(errno, HostCall::Create);
    handle = fd;
    return DosError::None;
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
    if (posix::SystemFstat(fd, &status) != 0) return Refused(errno, HostCall::Create);
    if (status.st_nlink <= 1) return DosError::None;
    const std::string folder = FolderOfTarget();
    struct stat folderStatus {};
    if (stat(folder.c_str(), &folderStatus) != 0) return Refused(errno, HostCall::Create);
    if (!OthersMayWrite(folderStatus)) return DosError::None;
    std::string reason = "it has " + std::to_string(status.st_nlink) +
                         " hard links and its folder may be written by others, so another name "
                         "of it may have been planted there and would be emptied too; remove "
                         "this name (the run makes the list anew) and look at the others, or "
                         "let only the running user write the folder";
    notes::NoteRefusal(target.path, reason);
    return DosError::AccessDenied;
}

DosError FinishExistingFile(int fd, Handle& handle) {
    const DosError error = CheckOpened(fd, true, HostCall::Create);
    if (error != DosError::None) return error;
    const DosError linked = RefusePlantedHardLink(fd);
    if (linked != DosError::None) return CloseAfterFailure(fd, linked);
    const DosError held = HoldForWriting(fd);
    if (held != DosError::None) return held;
    if (createNothing) {
        handle = fd;  // open for writing, as a run would have it, and left whole
        return DosError::None;
    }
    while (ftruncate(fd, 0) != 0) {
        if (errno != EINTR) return CloseAfterFailure(fd, Refused(errno, HostCall::Create));
    }
    handle = fd;
    return DosError::None;
}

}  // namespace

DosError LookUpAttributes(std::string_view dosPath, std::uint8_t& attributes) {
    attributes = 0;
    const DosError error = WalkDosPath(dosPath, LastLink::Follow, target);
    if (error != DosError::None) return error;
    if (!target.exists) return DosErrorFromErrno(ENOENT, HostCall::Lookup, PathPart::Last);
    // No host file is a volume label, and the host keeps no hidden, system or archive bits.
    if (S_ISDIR(target.status.st_mode)) {
        attributes = AttrDirectory;
    } else if (S_ISREG(target.status.st_mode) && IsReadOnly(target.status)) {
        attributes = AttrReadOnly;
    }
    return DosError::None;
}

DosError OpenExisting(std::string_view dosPath, Access access, Handle& handle) {
    handle = -1;
    const bool writable = access == Access::ReadWrite;
    const HostCall call = writable ? HostCall::OpenReadWrite : HostCall::OpenRead;
    const DosError error = WalkDosPath(dosPath, LastLink::Follow, target);
    if (error != DosError::None) return error;
    if (!target.exists) return DosErrorFromErrno(ENOENT, call, PathPart::Last);
    // A directory, device, FIFO or socket is refused before any open, so none is ever woken or
    // waited on.
    if (!S_ISREG(target.status.st_mode) || (writable && IsReadOnly(target.status))) {
        return RefusedByRule(target.status, writable);
    }

    const int fd = OpenRestarting(
        target.path.c_str(), (writable ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return Refused(errno, call);
    const DosError opened = CheckOpened(fd, writable, call);
    if (opened == DosError::None) handle = fd;
    return opened;
}

DosError CreateOrEmpty(std::string_view dosPath, Handle& handle) {
    handle = -1;
    for (int attempt = 0; attempt < CreateAttempts; ++attempt) {
        const DosError error = WalkDosPath(dosPath, LastLink::Keep, target);
        if (error != DosError::None) return error;
        if (!target.exists) {
            if (createNothing) return CheckNewFile(handle);
            // O_EXCL: the file made here is a new one, never one a link points at.
            const int fd = OpenRestarting(target.path.c_str(),
                                          O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
            if (fd >= 0) return FinishNewFile(fd, handle);
            if (errno == EEXIST) continue;
            return Refused(errno, HostCall::Create);
        }
        // Never through a link, so a link planted in a shared folder cannot aim the output
        // elsewhere; never over a directory, device, FIFO or socket, nor a read-only file.
        if (!S_ISREG(target.status.st_mode) || IsReadOnly(target.status)) {
            return RefusedByRule(target.status, true);
        }
        // The file is cut only once the open shows it is still a plain, writable file.
        const int fd = OpenRestarting(target.path.c_str(),
                                      O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd >= 0) return FinishExistingFile(fd, handle);
        if (errno == ENOENT) continue;
        return Refused(errno, HostCall::Create);
    }
    notes::NoteRefusal(target.path, "it kept being made and removed by another program");
    return DosError::AccessDenied;
}

void CreateAndWriteNothing() {
    createNothing = true;
}

DosError ReadBytes(Handle handle, void* buffer, std::size_t count, std::size_t& got) {
    got = 0;
    for (;;) {
        const ssize_t taken = posix::SystemRead(handle, buffer, count);
        if (taken >= 0) {
            got = static_cast<std::size_t>(taken);
            return DosError::None;
        }
        if (errno != EINTR) return RefusedOnHandle(errno, HostCall::Read);
    }
}

DosError WriteBytes(Handle handle, const void* buffer, std::size_t count, std::size_t& written) {
    written = 0;
    if (createNothing) {
        written = count;
        return DosError::None;
    }
    const char* bytes = static_cast<const char*>(buffer);
    while (written < count) {
        const ssize_t put = posix::SystemWrite(handle, bytes + written, count - written);
        if (put > 0) {
            written += static_cast<std::size_t>(put);
        } else if (put == 0) {
            break;  // the host took nothing: as a full disk
        } else if (errno != EINTR) {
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

}  // namespace platform
