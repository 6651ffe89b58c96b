// Entry point of the portable file-access tests on Windows: C:\WORK\SUB is made and becomes
// the current directory, so C: is the current drive and WORK\SUB its current directory.
#include <gtest/gtest.h>

#include "platform/host_services.h"
#include "platform/win32/windows_api.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    platform::StartProcess();
    CreateDirectoryA("C:\\WORK", nullptr);
    CreateDirectoryA("C:\\WORK\\SUB", nullptr);
    if (!SetCurrentDirectoryA("C:\\WORK\\SUB")) return 2;
    return RUN_ALL_TESTS();
}
