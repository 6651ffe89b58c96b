// A board tree for end-to-end runs of the real zorbu binary.
#include "tests/support/board_tree.h"

#include <regex>

#include "fixtures/board_records.h"

namespace testing_support {

// With no folder given, MapDrive takes the tree's root, so C:\BBS is the host folder "bbs" just
// below it, and relative paths such as "bbs/data/games.dat" name files the run sees on C:.
BoardTree::BoardTree() {
    MapDrive('C');
}

void BoardTree::WriteSysPaths(std::string_view configDir, std::string_view listDir,
                              std::string_view databaseDir, std::string_view where) const {
    WriteFile(where, fixtures::SysPathsRecord(configDir, listDir, databaseDir));
}

void BoardTree::WriteStandardSysPaths() const {
    WriteSysPaths("C:\\BBS", "C:\\BBS\\TEXT", "C:\\BBS\\DATA");
    MakeFolder("bbs/text");
    MakeFolder("bbs/data");
}

void BoardTree::WriteDatabase(std::string_view relative,
                              const std::vector<std::string>& names) const {
    WriteFile(relative, fixtures::FileDatabase(names));
}

// Built anew at each call from the drives mapped so far: a drive mapped later is not in a map
// already taken, and a test may add its own variables to its copy before passing it to Run.
std::map<std::string, std::string> BoardTree::Environment() const {
    std::map<std::string, std::string> environment = DriveVariables();
    environment["PATH"] = "/usr/bin:/bin";
    environment["LC_ALL"] = "C.UTF-8";
    return environment;
}

ProgramResult BoardTree::Run(std::string_view workingFolder) const {
    return Run(Environment(), workingFolder);
}

ProgramResult BoardTree::Run(const std::map<std::string, std::string>& environment,
                             std::string_view workingFolder,
                             std::optional<long> fileSizeLimit) const {
    ProgramRun run;
    run.program = ZorbuBinary();
    run.environment = environment;
    run.workingFolder = Path(workingFolder);
    run.fileSizeLimit = fileSizeLimit;
    return RunProgram(run);
}

bool IsStopLine(const std::string& output, int number) {
    // An exit status holds eight bits, so the number is cut to its low byte: 256 is looked for as
    // 000. The number must not be negative, or the digits below would fall outside '0' to '9'.
    const int low = number % 256;
    // Always three digits, zeros in front: 5 gives "005", 100 gives "100".
    const char digits[] = {static_cast<char>('0' + low / 100),
                           static_cast<char>('0' + low / 10 % 10),
                           static_cast<char>('0' + low % 10), '\0'};
    // regex_match takes the whole text, so output before the line, a second line or a missing CR
    // LF makes this false.
    return std::regex_match(output, std::regex(std::string("Runtime error ") + digits +
                                               " at [0-9A-F]{4}:[0-9A-F]{4}\\.\r\n"));
}

}  // namespace testing_support
