// Entry point of the console-model tests on Windows: the process gives up its console before
// the screen opens, so the tests run on the in-memory screen and never draw on a real one.
#include <gtest/gtest.h>

#include "console/colour_table.h"
#include "console/text_screen.h"
#include "platform/host_services.h"
#include "platform/win32/windows_api.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    FreeConsole();
    platform::StartProcess();
    InitScreen();
    InitColourTable();
    return RUN_ALL_TESTS();
}
