// DosError: the DOS error numbers that every file service reports and the stop line shows.
// Numbers the host passes on that have no name here still travel in the same type.
#pragma once

#include <cstdint>
#include <string_view>

enum class DosError : std::uint16_t {
    None = 0,
    FileNotFound = 2,
    PathNotFound = 3,
    TooManyOpenFiles = 4,
    AccessDenied = 5,
    InsufficientMemory = 8,
    DiskReadError = 100,
    DiskWriteError = 101,
    FileNotOpen = 103,
    FileNotOpenForInput = 104,
    FileNotOpenForOutput = 105,
    WriteProtected = 150,  // critical error 0
    DriveNotReady = 152,   // critical error 2
    WriteFault = 160,      // critical error 10
    ReadFault = 161,       // critical error 11
    GeneralFailure = 162,  // critical error 12
    RangeCheck = 201,
};

constexpr std::uint16_t DosErrorNumber(DosError error) {
    return static_cast<std::uint16_t>(error);
}

// The meaning of a number in the operator's words ("path not found"), from the design's table.
std::string_view DosErrorMeaning(std::uint16_t number);
