// File services on POSIX: attributes, open, create, read, write, size and close of the files
// DOS paths name, with DOS's rules for read-only files and for what is not a plain file.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/host_services.h"
#include "platform/posix/dos_path_walk.h"
#include "platform/posix/host_errors.h"
#include "platform/posix/posix_calls.h"

namespace host {

namespace {

// The walk's result; its path keeps its capacity from call to call.
HostTarget target;

// Another program may make or remove the file between the walk and the open; the walk is then
// taken again, a few times at most.
constexpr int CreateAttempts = 3;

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

// Checks what was opened, as the walk's status may already be out of date.
DosError CheckOpened(int fd, bool writable, HostCall call) {
    struct stat status {};
    if (posix::SystemFstat(fd, &status) != 0)
        return CloseAfterFailure(fd, DosErrorFromErrno(errno, call));
    if (!S_ISREG(status.st_mode) || (writable && IsReadOnly(status))) {
        return CloseAfterFailure(fd, DosError::AccessDenied);
    }
    // O_NONBLOCK stays: it keeps whatever took the file's place after the walk (a FIFO, a
    // device) from making the open wait, and does nothing to a plain file's reads and writes.
    return DosError::None;
}

// FREEDL.TXT is held by the run writing it, from before anything is cut to the end of the run,
// so a second run stops with 5 instead of emptying it or mixing its blocks in: asked for
// without waiting, never retried. A file system that keeps no locks leaves it unheld.
DosError HoldForWriting(int fd) {
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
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
                return CloseAfterFailure(fd, DosErrorFromErrno(errno, HostCall::Create));
        }
    }
    return DosError::None;
}

DosError FinishNewFile(int fd, Handle& handle) {
    // Another run may have found the file in the moment since it was made, and hold it.
    const DosError held = HoldForWriting(fd);
    if (held != DosError::None) return held;
    struct stat status {};
    if (posix::SystemFstat(fd, &status) != 0) {
        return CloseAfterFailure(fd, DosErrorFromErrno(errno, HostCall::Create));
    }
    // DOS makes the file with no attribute set, so its owner may write it whatever the umask;
    // group and others keep what the umask gives, as with every other program on the host.
    if ((status.st_mode & S_IWUSR) == 0 && fchmod(fd, (status.st_mode & 07777) | S_IWUSR) != 0) {
        // A host that keeps no modes refuses; the file is made and open for writing all the same.
    }
    handle = fd;
    return DosError::None;
}

DosError FinishExistingFile(int fd, Handle& handle) {
    const DosError error = CheckOpened(fd, true, HostCall::Create);
    if (error != DosError::None) return error;
    const DosError held = HoldForWriting(fd);
    if (held != DosError::None) return held;
    while (ftruncate(fd, 0) != 0) {
        if (errno != EINTR)
            return CloseAfterFailure(fd, DosErrorFromErrno(errno, HostCall::Create));
    }
    handle = fd;
    return DosError::None;
}

}  // namespace

DosError GetFileAttributes(std::string_view dosPath, std::uint8_t& attributes) {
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

DosError OpenFile(std::string_view dosPath, Access access, Handle& handle) {
    handle = -1;
    const bool writable = access == Access::ReadWrite;
    const HostCall call = writable ? HostCall::OpenReadWrite : HostCall::OpenRead;
    const DosError error = WalkDosPath(dosPath, LastLink::Follow, target);
    if (error != DosError::None) return error;
    if (!target.exists) return DosErrorFromErrno(ENOENT, call, PathPart::Last);
    // A directory, device, FIFO or socket is refused before any open, so none is ever woken or
    // waited on.
    if (!S_ISREG(target.status.st_mode)) return DosError::AccessDenied;
    if (writable && IsReadOnly(target.status)) return DosError::AccessDenied;

    const int fd = OpenRestarting(
        target.path.c_str(), (writable ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return DosErrorFromErrno(errno, call);
    const DosError opened = CheckOpened(fd, writable, call);
    if (opened == DosError::None) handle = fd;
    return opened;
}

DosError CreateFile(std::string_view dosPath, Handle& handle) {
    handle = -1;
    for (int attempt = 0; attempt < CreateAttempts; ++attempt) {
        const DosError error = WalkDosPath(dosPath, LastLink::Keep, target);
        if (error != DosError::None) return error;
        if (!target.exists) {
            // O_EXCL: the file made here is a new one, never one a link points at.
            const int fd = OpenRestarting(target.path.c_str(),
                                          O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
            if (fd >= 0) return FinishNewFile(fd, handle);
            if (errno == EEXIST) continue;
            return DosErrorFromErrno(errno, HostCall::Create);
        }
        // Never through a link, so a link planted in a shared folder cannot aim the output
        // elsewhere; never over a directory, device, FIFO or socket, nor a read-only file.
        if (!S_ISREG(target.status.st_mode) || IsReadOnly(target.status)) {
            return DosError::AccessDenied;
        }
        // The file is cut only once the open shows it is still a plain, writable file.
        const int fd = OpenRestarting(target.path.c_str(),
                                      O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd >= 0) return FinishExistingFile(fd, handle);
        if (errno == ENOENT) continue;
        return DosErrorFromErrno(errno, HostCall::Create);
    }
    return DosError::AccessDenied;
}

DosError ReadFile(Handle handle, void* buffer, std::size_t count, std::size_t& got) {
    got = 0;
    for (;;) {
        const ssize_t taken = posix::SystemRead(handle, buffer, count);
        if (taken >= 0) {
            got = static_cast<std::size_t>(taken);
            return DosError::None;
        }
        if (errno != EINTR) return DosErrorFromErrno(errno, HostCall::Read);
    }
}

DosError WriteFile(Handle handle, const void* buffer, std::size_t count, std::size_t& written) {
    written = 0;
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
            return DosErrorFromErrno(errno, HostCall::Write);
        }
    }
    return DosError::None;
}

DosError GetFileSize(Handle handle, std::uint64_t& size) {
    size = 0;
    struct stat status {};
    if (posix::SystemFstat(handle, &status) != 0) return DosErrorFromErrno(errno, HostCall::Size);
    size = static_cast<std::uint64_t>(status.st_size);
    return DosError::None;
}

DosError CloseFile(Handle handle) {
    // No retry on close: the descriptor is released even when close fails or is interrupted,
    // and a second close could hit a descriptor that another open has been given meanwhile.
    // An interrupted close is taken as done: the descriptor is gone either way.
    if (posix::SystemClose(handle) == 0 || errno == EINTR) return DosError::None;
    return DosErrorFromErrno(errno, HostCall::Close);
}

}  // namespace host
