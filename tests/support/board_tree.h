// A board tree for end-to-end runs of the real zorbu binary: the tree is drive C: unless a test
// maps its drives otherwise, the run starts in C:\BBS with no terminal, and FREEDL.TXT is read
// back afterwards.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/drive_tree.h"
#include "tests/support/run_program.h"

namespace testing_support {

class BoardTree : public DriveTree {
  public:
    BoardTree();

    // SYSPATHS.CFG at bbs/syspaths.cfg with the three DOS directories.
    void WriteSysPaths(std::string_view configDir, std::string_view listDir,
                       std::string_view databaseDir,
                       std::string_view where = "bbs/syspaths.cfg") const;
    // The sample layout: SYSPATHS.CFG naming C:\BBS, C:\BBS\TEXT and C:\BBS\DATA.
    void WriteStandardSysPaths() const;
    void WriteDatabase(std::string_view relative, const std::vector<std::string>& names) const;

    // The run's environment: the drives mapped, a plain PATH, a UTF-8 locale.
    std::map<std::string, std::string> Environment() const;

    // Runs zorbu from the folder given (relative to the tree).
    ProgramResult Run(std::string_view workingFolder = "bbs") const;
    ProgramResult Run(const std::map<std::string, std::string>& environment,
                      std::string_view workingFolder = "bbs",
                      std::optional<long> fileSizeLimit = {}) const;
};

// True when the text is exactly one stop line for the number: "Runtime error NNN at XXXX:XXXX."
bool IsStopLine(const std::string& output, int number);

}  // namespace testing_support
