// Drives mapped in this process, for the tests and fuzz targets that call the platform layer
// directly: the DOSDRIVE_ variables set (every other one removed) and the working folder
// entered, as a new process would find them, and the drives read again.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/support/drive_tree.h"

namespace testing_support {

// Puts the previous variables and working folder back, and reads the drives again, when it goes.
class DriveSetup {
  public:
    // The tree's drives, working in its folder given ("" for the tree itself).
    DriveSetup(const DriveTree& tree, std::string_view workingFolder);
    // Variables as given, for tests of the mapping itself (empty, relative or odd values), and
    // a host working folder; "" stays where the process is.
    DriveSetup(const std::map<std::string, std::string>& variables,
               const std::string& workingFolder);
    ~DriveSetup();
    DriveSetup(const DriveSetup&) = delete;
    DriveSetup& operator=(const DriveSetup&) = delete;

  private:
    std::vector<std::pair<std::string, std::string>> savedVariables_;
    std::string savedWorkingFolder_;
};

}  // namespace testing_support
