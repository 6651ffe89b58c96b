// Test entry point: maps drive C: to a fresh folder before any service reads the drives.
#include <gtest/gtest.h>

#include "platform/host_services.h"
#include "tests/fileio/drive_c.h"
#include "tests/support/drive_setup.h"

namespace {

testing_support::DriveTree& Tree() {
    static testing_support::DriveTree tree;
    return tree;
}

}  // namespace

const testing_support::DriveTree& DriveC() {
    return Tree();
}

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    platform::StartProcess();
    // Each test may run alone, so the folders the tests write into exist from the start.
    for (const char* folder : {"WORK/SUB", "text", "records"}) Tree().MakeFolder(folder);
    Tree().MapDrive('C');
    const testing_support::DriveSetup drives(Tree(), "WORK/SUB");
    return RUN_ALL_TESTS();
}
