// The one translation of Windows error codes into DOS error numbers. Windows keeps DOS's own
// numbers below 19 and its critical errors from 19 on; whatever else it says is a general
// failure (162).
#include "platform/win32/host_errors.h"

#include "platform/win32/windows_api.h"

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
constexpr std::uint32_t ErrorUnableToRemoveReplaced = 1175;
constexpr std::uint32_t ErrorUnableToMoveReplacement2 = 1177;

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
    if (code == ErrorSharingViolation &&
        (call == HostCall::Open || call == HostCall::Create || call == HostCall::Replace)) {
        return DosError::AccessDenied;
    }
    // The list could not take its name, and stays as it was: held by another program without
    // sharing its deletion, as a sharing violation at an open.
    if (call == HostCall::Replace && code >= ErrorUnableToRemoveReplaced &&
        code <= ErrorUnableToMoveReplacement2) {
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
        // Names the system refuses (the program refuses those DOS cannot spell before the system
        // sees them): DOS's answer to such a path is "path not found".
        case ErrorInvalidName:
        case ErrorBadPathname:
        case ErrorFilenameExcedRange:
        case ErrorDirectory:
            return DosError::PathNotFound;
        default:
            return DosError::GeneralFailure;
    }
}

std::string HostReason(std::uint32_t code) {
    char text[512];
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, code, 0, text, sizeof text, nullptr);
    // The message ends in a full stop and a line end, which the operator's line has no use for.
    while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r' ||
                          text[length - 1] == ' ' || text[length - 1] == '.')) {
        --length;
    }
    if (length == 0) return "system error " + std::to_string(code);
    return std::string(text, length);
}

}  // namespace win32
