// A temporary host tree laid out as DOS drives.
#include "tests/support/drive_tree.h"

#include <stdexcept>

namespace testing_support {

void DriveTree::MapDrive(char letter, std::string_view relative) {
    if (letter < 'A' || letter > 'Z') throw std::invalid_argument("not a drive letter");
    if (relative.empty()) {
        // The root is already there, so no folder is made.
        drives_[letter] = Root();
        return;
    }
    MakeFolder(relative);
    // Assignment replaces an earlier mapping of the letter; the folder it had before stays in the
    // tree.
    drives_[letter] = Path(relative);
}

std::map<std::string, std::string> DriveTree::DriveVariables() const {
    std::map<std::string, std::string> variables;
    for (const auto& [letter, folder] : drives_) {
        variables[std::string("DOSDRIVE_") + letter] = folder;
    }
    return variables;
}

}  // namespace testing_support
