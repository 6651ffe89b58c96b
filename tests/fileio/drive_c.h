// The drive every file-access test works on: C: is a fresh host folder, and the current
// directory is C:\WORK\SUB.
#pragma once

#include "tests/support/drive_tree.h"

const testing_support::DriveTree& DriveC();
