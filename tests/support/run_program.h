// Runs a real program as a child process: chosen environment, working folder and limits, no
// controlling terminal, standard output captured. The end-to-end tests' one way to start zorbu.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

struct ProgramRun {
    std::string program;  // host path of the executable
    std::vector<std::string> arguments;
    std::map<std::string, std::string> environment;  // the whole environment
    std::string workingFolder;
    std::optional<long> fileSizeLimit;      // RLIMIT_FSIZE in bytes
    std::optional<long> openFilesLimit;     // RLIMIT_NOFILE
    std::optional<long> addressSpaceLimit;  // RLIMIT_AS in bytes
    // Standard descriptors (0 to 2) the program starts with closed; nothing is captured from
    // a closed 1 or 2.
    std::vector<int> closedDescriptors;
    int timeoutSeconds = 20;
};

struct ProgramResult {
    bool exited = false;  // false: ended by a signal (or killed at the timeout)
    int exitStatus = -1;
    int signal = 0;
    bool timedOut = false;
    std::string standardOutput;
    std::string standardError;
};

ProgramResult RunProgram(const ProgramRun& run);

// A program started and not yet waited for, so a test can act on it while it runs (stop it,
// start another beside it).
struct StartedProgram {
    int pid = -1;
    int standardOutput = -1;  // the read ends of its output pipes
    int standardError = -1;
    int timeoutSeconds = 20;
};
StartedProgram StartProgram(const ProgramRun& run);
// Collects its output until it ends (killing it at the timeout) and reaps it.
ProgramResult FinishProgram(StartedProgram& started);

// The zorbu executable under test, from ZORBU_BINARY set by the build.
std::string ZorbuBinary();

}  // namespace testing_support
