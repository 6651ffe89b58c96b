// Host errors as DOS numbers: the same errno means different things at different calls.
#include <gtest/gtest.h>

#include <cerrno>

#include "platform/posix/host_errors.h"

namespace {

using platform::DosErrorFromErrno;
using platform::HostCall;
using platform::PathPart;

// Checks DosErrorFromErrno row by row: an errno, the host call that met it and the part of the
// path concerned go in, and one DOS error comes out. The errno alone does not settle the answer,
// so several rows repeat one errno with another call or part.
struct ErrorRow {
    int error;
    HostCall call;
    // Directory when the error was met in the folders leading to the name, Last when it was met at
    // the name itself.
    PathPart part;
    // None is a real expectation here: a write that runs out of room is a success with fewer
    // bytes, so no error number may come of it.
    DosError expected;
    const char* comment;
};

// ENOENT shows the pattern: at the last part it is FileNotFound for OpenRead but PathNotFound for
// Create, since a create does not need the file to be there and can only be missing its folder.
// ENOSPC is None at Write, where the count tells the story, but DiskWriteError at Close, where
// there is no count left to shorten.
TEST(HostErrors, EachHostErrorBecomesItsDosNumberForTheCallThatMetIt) {
    const ErrorRow rows[] = {
        {ENOENT, HostCall::Lookup, PathPart::Directory, DosError::PathNotFound, "missing folder"},
        {ENOENT, HostCall::OpenRead, PathPart::Last, DosError::FileNotFound, "missing file"},
        {ENOENT, HostCall::Create, PathPart::Last, DosError::PathNotFound, "create: the folder"},
        {ELOOP, HostCall::Lookup, PathPart::Last, DosError::FileNotFound, "a loop is missing"},
        {ELOOP, HostCall::Lookup, PathPart::Directory, DosError::PathNotFound, "in the folder"},
        {ELOOP, HostCall::Create, PathPart::Last, DosError::AccessDenied, "a link at create"},
        {ENOTDIR, HostCall::Lookup, PathPart::Last, DosError::PathNotFound, ""},
        {ENAMETOOLONG, HostCall::OpenRead, PathPart::Last, DosError::PathNotFound, ""},
        {EMFILE, HostCall::OpenRead, PathPart::Last, DosError::TooManyOpenFiles, ""},
        {ENFILE, HostCall::Create, PathPart::Last, DosError::TooManyOpenFiles, ""},
        {EACCES, HostCall::OpenReadWrite, PathPart::Last, DosError::AccessDenied, ""},
        {EPERM, HostCall::Create, PathPart::Last, DosError::AccessDenied, ""},
        {EISDIR, HostCall::OpenReadWrite, PathPart::Last, DosError::AccessDenied, ""},
        {EBUSY, HostCall::OpenRead, PathPart::Last, DosError::AccessDenied, ""},
        {EROFS, HostCall::OpenReadWrite, PathPart::Last, DosError::AccessDenied,
         "the file may not be written"},
        {EROFS, HostCall::Create, PathPart::Last, DosError::WriteProtected, ""},
        {EROFS, HostCall::Write, PathPart::Last, DosError::WriteProtected, ""},
        {ENXIO, HostCall::OpenRead, PathPart::Last, DosError::DriveNotReady, ""},
        {EIO, HostCall::Read, PathPart::Last, DosError::ReadFault, ""},
        {EIO, HostCall::Write, PathPart::Last, DosError::WriteFault, ""},
        {ENOSPC, HostCall::Write, PathPart::Last, DosError::None, "a short write"},
        {EDQUOT, HostCall::Write, PathPart::Last, DosError::None, "a short write"},
        {EFBIG, HostCall::Write, PathPart::Last, DosError::None, "a short write"},
        {ENOSPC, HostCall::Close, PathPart::Last, DosError::DiskWriteError, "full at close"},
        {ENOMEM, HostCall::Lookup, PathPart::Directory, DosError::InsufficientMemory,
         "no memory for a folder read"},
        {ENOMEM, HostCall::OpenRead, PathPart::Last, DosError::InsufficientMemory, ""},
        {EWOULDBLOCK, HostCall::Create, PathPart::Last, DosError::AccessDenied,
         "FREEDL.TXT held by another run"},
        {EWOULDBLOCK, HostCall::Read, PathPart::Last, DosError::GeneralFailure, ""},
        {EINVAL, HostCall::Read, PathPart::Last, DosError::GeneralFailure, "anything else"},
    };
    for (const ErrorRow& row : rows) {
        SCOPED_TRACE(row.comment);
        // Numbers are compared instead of enum values, so a failure prints the DOS numbers
        // themselves.
        EXPECT_EQ(DosErrorNumber(DosErrorFromErrno(row.error, row.call, row.part)),
                  DosErrorNumber(row.expected))
            << "errno " << row.error;
    }
}

}  // namespace
