// CheckSite: the place in the code a stop was asked for, and the "XXXX:XXXX" the stop line
// shows for it: the source file's path within the repository, hashed, and the line.
#pragma once

#include <cstdint>

struct CheckSite {
    const char* File;  // the caller's __builtin_FILE()
    std::uint32_t Line;
};

// Nine characters and a NUL, held in place: the stop is written without allocating.
struct SiteText {
    char text[10];
};
SiteText FormatCheckSite(CheckSite site);
