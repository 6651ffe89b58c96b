// Test entry point: maps drive C: to a fresh folder before any service reads the drives.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/host_services.h"
#include "tests/fileio/drive_c.h"

const testing_support::TempTree& DriveC() {
    static const testing_support::TempTree tree;
    return tree;
}

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    platform::StartProcess();
    // Each test may run alone, so the folders the tests write into exist from the start.
    for (const char* folder : {"WORK/SUB", "text", "records"}) DriveC().MakeFolder(folder);
    setenv("DOSDRIVE_C", DriveC().Root().c_str(), 1);
    if (chdir(DriveC().Path("WORK/SUB").c_str()) != 0) return 2;
    return RUN_ALL_TESTS();
}
