// The one translation of Windows error codes into DOS error numbers. Windows keeps DOS's own
// numbers below 19 and its critical errors from 19 on; whatever else it says is a general
// failure (162).
#include "platform/win32/host_errors.h"

namespace win32 {

namespace {

// The codes that matter here, by their Windows names.
constexpr std::uint32_t ErrorOutOfMemory = 14;
constexpr std::uint32_t ErrorSharingViolation = 32;
constexpr std::uint32_t ErrorHandleDiskFull = 39;
constexpr std::uint32_t ErrorDiskFull = 112;
constexpr std::uint32_t ErrorInvalidName = 123;
constexpr std::uint32_t ErrorBadPathname = 161;
constexpr std::uint32_t ErrorFilenameExcedRange = 206;
constexpr std::uint32_t ErrorDirectory = 267;

constexpr std::uint32_t FirstCriticalError = 19;  // write-protected disk
constexpr std::uint32_t LastCriticalError = 50;

}  // namespace

DosError DosErrorFromWin32(std::uint32_t code, HostCall call) {
    // A failure that leaves no code must never read as success.
    if (code == 0) return DosError::GeneralFailure;
    if (code == ErrorDiskFull || code == ErrorHandleDiskFull) {
        return call == HostCall::Write ? DosError::None : DosError::DiskWriteError;
    }
    // Another program holds the file in a way this open cannot share: access denied, as DOS
    // says in compatibility mode.
    if (code == ErrorSharingViolation && (call == HostCall::Open || call == HostCall::Create)) {
        return DosError::AccessDenied;
    }
    // The system's second word for a failed allocation; its first is DOS's own 8.
    if (code == ErrorOutOfMemory) return DosError::InsufficientMemory;
    if (code < FirstCriticalError) return static_cast<DosError>(code);
    if (code <= LastCriticalError) {
        return static_cast<DosError>(DosErrorNumber(DosError::WriteProtected) + code -
                                     FirstCriticalError);
    }
    switch (code) {
        // Names DOS cannot take at all (a wildcard, a colon inside, a name too long): the
        // kernel's answer to such a path is "path not found".
        case ErrorInvalidName:
        case ErrorBadPathname:
        case ErrorFilenameExcedRange:
        case ErrorDirectory:
            return DosError::PathNotFound;
        default:
            return DosError::GeneralFailure;
    }
}

}  // namespace win32
