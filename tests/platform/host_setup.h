// What the platform tests share beside their drives (tests/support/drive_setup.h): a child
// process for one-time or process-wide state, and whole-file reads through the host services.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/host_services.h"

namespace platform_testing {

// Runs body in a forked child and gives its exit status; -1 when it ended by a signal, and
// a child still running after 20 seconds is ended by SIGALRM, so nothing can hang a test.
int RunInChild(const std::function<int()>& body);

// The whole file a DOS path names, read with OpenExisting and ReadBytes; "<error N>" on failure.
std::string ReadDosFile(std::string_view dosPath);

// "<error N>" or "ok", to compare DOS numbers with readable failure messages.
std::string ErrorText(DosError error);

}  // namespace platform_testing
