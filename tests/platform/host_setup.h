// What the platform tests share: drives set up as a new process would find them, a child
// process for one-time or process-wide state, and whole-file reads through the host services.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/host_services.h"

namespace platform_testing {

// Sets the DOSDRIVE_ variables (every other one is removed) and the working folder, and
// reads the drives again; puts the previous ones back when it goes.
class DriveSetup {
  public:
    DriveSetup(const std::map<std::string, std::string>& variables,
               const std::string& workingFolder);
    ~DriveSetup();
    DriveSetup(const DriveSetup&) = delete;
    DriveSetup& operator=(const DriveSetup&) = delete;

  private:
    std::vector<std::pair<std::string, std::string>> savedVariables_;
    std::string savedWorkingFolder_;
};

// Runs body in a forked child and gives its exit status; -1 when it ended by a signal, and
// a child still running after 20 seconds is ended by SIGALRM, so nothing can hang a test.
int RunInChild(const std::function<int()>& body);

// The whole file a DOS path names, read with OpenExisting and ReadBytes; "<error N>" on failure.
std::string ReadDosFile(std::string_view dosPath);

// "<error N>" or "ok", to compare DOS numbers with readable failure messages.
std::string ErrorText(DosError error);

}  // namespace platform_testing
