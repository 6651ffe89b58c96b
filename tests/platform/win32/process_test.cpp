// The Windows start-up: a standard handle whose value names nothing (passed on by a parent
// without the handle itself) is put on the NUL device, so no file opened later can take that
// value and receive the stop line; a sound one is left alone.
#include <gtest/gtest.h>

#include "platform/host_services.h"
#include "platform/win32/windows_api.h"

TEST(StartProcess, AStandardHandleThatNamesNothingIsPutOnTheNulDevice) {
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    // A value no handle of this process has: handle values are multiples of 4.
    const HANDLE stale = LongToHandle(0x7FFFFFF0);
    ASSERT_EQ(GetFileType(stale), static_cast<DWORD>(FILE_TYPE_UNKNOWN));
    SetStdHandle(STD_ERROR_HANDLE, stale);
    platform::StartProcess();
    const HANDLE held = GetStdHandle(STD_ERROR_HANDLE);
    SetStdHandle(STD_ERROR_HANDLE, error);
    EXPECT_NE(held, stale);
    EXPECT_EQ(GetFileType(held), static_cast<DWORD>(FILE_TYPE_CHAR)) << "the NUL device";
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(held, "x", 1, &written, nullptr));
    EXPECT_EQ(GetStdHandle(STD_OUTPUT_HANDLE), output) << "a sound handle is left alone";
    CloseHandle(held);
}
