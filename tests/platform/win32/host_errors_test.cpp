// Windows error codes as DOS numbers: DOS's own below 19, the critical errors from 19 to 50,
// the sharing violation at an open and at the list's replace, the replace's own codes, a full
// disk, names the system refuses, and the rest.
#include "platform/win32/host_errors.h"

#include <gtest/gtest.h>

#include <string>

using win32::DosErrorFromWin32;
using win32::HostCall;

// Each row gives a code together with the call that met it, since the same code can mean different
// things: 32 is 5 at an open but 163 at a read, and 112 is 0 at a write but 101 at a close.
TEST(DosErrorFromWin32, TranslatesEachCodeAsTheCallMeansIt) {
    struct Case {
        std::uint32_t code;
        HostCall call;
        // A plain number, so the table can be read against DOS's own. In the critical rows it is
        // the code plus 131: 19 gives 150, 33 gives 164 and 50 gives 181.
        std::uint16_t expected;
        std::string comment;
    };
    // Both ends of the critical range are pinned from either side: 18 stays 18 while 19 becomes
    // 150, and 50 becomes 181 while 51 falls to the general 162. A result of 0 occurs only for a
    // full disk at a write, where the count of bytes written has to tell the caller.
    const Case cases[] = {
        {2, HostCall::Open, 2, "file not found"},
        {3, HostCall::Create, 3, "path not found"},
        {4, HostCall::Open, 4, "too many open files"},
        {5, HostCall::Create, 5, "access denied"},
        {8, HostCall::Open, 8, "not enough memory"},
        {14, HostCall::Read, 8, "out of memory: the same stop"},
        {15, HostCall::Lookup, 15, "invalid drive: DOS's own number"},
        {18, HostCall::Read, 18, "the last of DOS's own"},
        {32, HostCall::Open, 5, "a sharing violation at an open"},
        {32, HostCall::Create, 5, "a sharing violation at a create"},
        {32, HostCall::Replace, 5, "a sharing violation as the list takes its name"},
        {1175, HostCall::Replace, 5, "the old list could not be removed: it stays"},
        {1176, HostCall::Replace, 5, "the new list could not be moved: the old one stays"},
        {1177, HostCall::Replace, 5, "moved back: the old list stays"},
        {1176, HostCall::Open, 162, "the replace's codes mean nothing elsewhere"},
        {32, HostCall::Read, 163, "a sharing violation elsewhere is the critical error"},
        {33, HostCall::Read, 164, "lock violation"},
        {19, HostCall::Write, 150, "write-protected disk"},
        {21, HostCall::Open, 152, "drive not ready"},
        {29, HostCall::Write, 160, "write fault"},
        {30, HostCall::Read, 161, "read fault"},
        {50, HostCall::Open, 181, "the last critical error"},
        {112, HostCall::Write, 0, "disk full at a write: a short write"},
        {39, HostCall::Write, 0, "handle disk full at a write: a short write"},
        {112, HostCall::Close, 101, "disk full when the file is closed"},
        {123, HostCall::Open, 3, "a name the system refuses: no path"},
        {206, HostCall::Create, 3, "a name too long"},
        {87, HostCall::Read, 162, "invalid parameter: general failure"},
        {51, HostCall::Open, 162, "past the critical errors"},
        {0, HostCall::Close, 162, "a failure with no code is never success"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.comment);
        EXPECT_EQ(DosErrorNumber(DosErrorFromWin32(c.code, c.call)), c.expected);
    }
}
