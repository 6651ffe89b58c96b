// The one translation of Windows error codes into DOS error numbers, for every file service.
// The same code means different things at different calls, so each call says what it was.
#pragma once

#include <cstdint>
#include <string>

#include "platform/dos_error.h"

namespace win32 {

// What the system was asked to do when it failed.
enum class HostCall : std::uint8_t {
    Lookup,  // the attributes of a path
    Open,    // opening an existing file
    Create,  // creating or cutting a file
    Read,
    Write,
    Size,
    Close,
    Replace,  // the list taking its name at the end
};

// DosError::None for a write means "stop with a short write": a full disk is told to the
// caller by fewer bytes written, not by an error.
DosError DosErrorFromWin32(std::uint32_t code, HostCall call);

// The system's own words for a code (FormatMessage), for the operator; the code itself where
// the system has none.
std::string HostReason(std::uint32_t code);

}  // namespace win32
