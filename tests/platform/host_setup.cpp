// What the platform tests share: child processes and DOS file reads.
#include "tests/platform/host_setup.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace platform_testing {

// Runs a test body in a forked child whose exit status carries its result, and reads whole files
// through DOS paths, giving failures as text so that one string comparison covers both content and
// error.
int RunInChild(const std::function<int()>& body) {
    const pid_t child = fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) {
        alarm(20);
        // _exit skips exit handlers and stdio buffers copied from the parent, which would
        // otherwise run or be flushed twice.
        _exit(body());
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) throw std::runtime_error("waitpid failed");
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ErrorText(DosError error) {
    if (error == DosError::None) return "ok";
    return "<error " + std::to_string(DosErrorNumber(error)) + ">";
}

std::string ReadDosFile(std::string_view dosPath) {
    platform::Handle handle = -1;
    const DosError opened = platform::OpenExisting(dosPath, platform::Access::Read, handle);
    if (opened != DosError::None) return ErrorText(opened);
    std::string bytes;
    char chunk[512];
    std::size_t got = 0;
    DosError error = DosError::None;
    // A successful read of 0 bytes is the end of the file.
    while ((error = platform::ReadBytes(handle, chunk, sizeof chunk, got)) == DosError::None &&
           got > 0) {
        bytes.append(chunk, got);
    }
    platform::Close(handle);
    return error == DosError::None ? bytes : ErrorText(error);
}

}  // namespace platform_testing
