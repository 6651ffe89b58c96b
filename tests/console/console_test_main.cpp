// The in-process console tests run on the in-memory screen: TERM is "dumb" before the screen
// opens, so they never take over the terminal they are started from.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "console/colour_table.h"
#include "console/text_screen.h"
#include "platform/host_services.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    setenv("TERM", "dumb", 1);
    platform::StartProcess();
    InitScreen();
    InitColourTable();
    return RUN_ALL_TESTS();
}
