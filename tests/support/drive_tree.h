// A temporary host tree laid out as DOS drives: each mapped letter is a folder of the tree.
// Its DOSDRIVE_ variables map the drives for a child run of the program (BoardTree) and for
// this process's own calls into the platform (DriveSetup) alike.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "tests/support/temp_tree.h"

namespace testing_support {

class DriveTree : public TempTree {
  public:
    // Maps the drive letter to the tree's folder given, "" for the tree itself, making the
    // folder; a letter mapped again moves.
    void MapDrive(char letter, std::string_view relative = "");
    // The DOSDRIVE_<letter> variable of every mapped drive, and nothing else.
    std::map<std::string, std::string> DriveVariables() const;

  private:
    std::map<char, std::string> drives_;  // letter -> host folder
};

}  // namespace testing_support
