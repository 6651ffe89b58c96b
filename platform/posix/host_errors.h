// The one translation of host errors (errno) into DOS error numbers, for every file service.
// The same errno means different things at different calls, so each call says what it was.
#pragma once

#include <cstdint>

#include "platform/dos_error.h"

namespace platform {

// What the host was asked to do when it failed.
enum class HostCall : std::uint8_t {
    Lookup,         // finding a path's components
    OpenRead,       // opening an existing file for reading
    OpenReadWrite,  // opening an existing file for reading and writing
    Create,         // creating or truncating a file
    Read,
    Write,
    Size,
    Close,
};

// Where in a path a lookup failed: DOS tells a missing directory (3) from a missing file (2).
enum class PathPart : std::uint8_t { Directory, Last };

// DosError::None for a write means "stop with a short write": a full disk is told to the
// caller by fewer bytes written, not by an error.
DosError DosErrorFromErrno(int error, HostCall call, PathPart part = PathPart::Last);

// The host's own words for an errno, for the operator.
const char* HostReason(int error);

}  // namespace platform
