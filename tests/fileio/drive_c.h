// The drive every file-access test works on: C: is a fresh host folder, and the current
// directory is C:\WORK\SUB.
#pragma once

#include <string>

#include "tests/support/temp_tree.h"

const testing_support::TempTree& DriveC();
