// The one translation of host errors (errno) into DOS error numbers, for every file service.
// Whatever the table does not name is a general failure (162).
#include "platform/posix/host_errors.h"

#include <cerrno>
#include <cstring>

namespace platform {

DosError DosErrorFromErrno(int error, HostCall call, PathPart part) {
    switch (error) {
        case ENOENT:
            // A create finds only its directory missing: a missing file is what it makes.
            if (call == HostCall::Create) return DosError::PathNotFound;
            return part == PathPart::Directory ? DosError::PathNotFound : DosError::FileNotFound;
        case ELOOP:
            // At a create, the final open refuses a link put in place of the file after the
            // walk. Elsewhere a loop of links leads nowhere, as a dangling link does.
            if (call == HostCall::Create) return DosError::AccessDenied;
            return part == PathPart::Directory ? DosError::PathNotFound : DosError::FileNotFound;
        case ENOTDIR:
        case ENAMETOOLONG:
            return DosError::PathNotFound;
        case EMFILE:
        case ENFILE:
            return DosError::TooManyOpenFiles;
        case EACCES:
        case EPERM:
        case EISDIR:
        case EBUSY:
        case ETXTBSY:  // a running program's file: held by another program
            return DosError::AccessDenied;
        case EMLINK:  // some hosts' answer to O_NOFOLLOW on a link
            return call == HostCall::Create ? DosError::AccessDenied : DosError::GeneralFailure;
        case EROFS:
            // Opening an existing file for writing asks for a right the file does not grant;
            // making or changing one meets the write-protected disk.
            return call == HostCall::OpenReadWrite ? DosError::AccessDenied
                                                   : DosError::WriteProtected;
        case ENOMEM:
            return DosError::InsufficientMemory;
        case EWOULDBLOCK:
#if EAGAIN != EWOULDBLOCK
        case EAGAIN:
#endif
            // At a create, the file is held by another run (its lock is asked for without
            // waiting).
            return call == HostCall::Create ? DosError::AccessDenied : DosError::GeneralFailure;
        case ENXIO:
        case ENODEV:
#ifdef ENOMEDIUM
        case ENOMEDIUM:
#endif
            return DosError::DriveNotReady;
        case EIO:
            return call == HostCall::Write || call == HostCall::Create || call == HostCall::Close
                       ? DosError::WriteFault
                       : DosError::ReadFault;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            if (call == HostCall::Write) return DosError::None;
            // A network file system may report a full disk only when the file is closed.
            if (call == HostCall::Close) return DosError::DiskWriteError;
            // No room for a new directory entry: DOS's own answer for a full directory.
            if (call == HostCall::Create) return DosError::AccessDenied;
            return DosError::GeneralFailure;
        default:
            return DosError::GeneralFailure;
    }
}

const char* HostReason(int error) {
    return std::strerror(error);
}

}  // namespace platform
