// What the platform tests share: drive set-up, child processes and DOS file reads.
#include "tests/platform/host_setup.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "platform/posix/drives/drives.h"
#include "platform/posix/paths/path_resolver.h"

extern char** environ;

namespace platform_testing {

namespace {

constexpr std::string_view DrivePrefix = "DOSDRIVE_";

// Every DOSDRIVE_ entry, taken out of the environment.
std::vector<std::pair<std::string, std::string>> TakeDriveVariables() {
    std::vector<std::pair<std::string, std::string>> taken;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view text(*entry);
        if (text.substr(0, DrivePrefix.size()) != DrivePrefix) continue;
        const std::size_t equals = text.find('=');
        taken.emplace_back(std::string(text.substr(0, equals)),
                           equals == std::string_view::npos ? std::string()
                                                            : std::string(text.substr(equals + 1)));
    }
    for (const auto& [name, value] : taken) unsetenv(name.c_str());
    return taken;
}

}  // namespace

DriveSetup::DriveSetup(const std::map<std::string, std::string>& variables,
                       const std::string& workingFolder) {
    savedVariables_ = TakeDriveVariables();
    char* working = getcwd(nullptr, 0);
    if (working != nullptr) savedWorkingFolder_ = working;
    std::free(working);
    for (const auto& [name, value] : variables) setenv(name.c_str(), value.c_str(), 1);
    if (!workingFolder.empty() && chdir(workingFolder.c_str()) != 0) {
        throw std::runtime_error("cannot enter " + workingFolder);
    }
    platform::ResetDrivesForTesting();
    platform::ResetResolverForTesting(true);
}

DriveSetup::~DriveSetup() {
    TakeDriveVariables();
    for (const auto& [name, value] : savedVariables_) setenv(name.c_str(), value.c_str(), 1);
    if (!savedWorkingFolder_.empty() && chdir(savedWorkingFolder_.c_str()) != 0) {
        std::abort();  // every later test would run in a folder about to be removed
    }
    platform::ResetDrivesForTesting();
    platform::ResetResolverForTesting(true);
}

int RunInChild(const std::function<int()>& body) {
    const pid_t child = fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) {
        alarm(20);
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
    while ((error = platform::ReadBytes(handle, chunk, sizeof chunk, got)) == DosError::None &&
           got > 0) {
        bytes.append(chunk, got);
    }
    platform::Close(handle);
    return error == DosError::None ? bytes : ErrorText(error);
}

}  // namespace platform_testing
