// Drives mapped in this process.
#include "tests/support/drive_setup.h"

#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

#include "platform/posix/drives/drives.h"
#include "platform/posix/paths/path_resolver.h"

// POSIX leaves the declaration of this variable to the program that uses it.
extern char** environ;

namespace testing_support {

namespace {

constexpr std::string_view DrivePrefix = "DOSDRIVE_";

// Every DOSDRIVE_ entry, taken out of the environment.
std::vector<std::pair<std::string, std::string>> TakeDriveVariables() {
    std::vector<std::pair<std::string, std::string>> taken;
    // The list itself can be null, as after clearenv, and otherwise ends with a null entry.
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        const std::string_view text(*entry);
        if (text.substr(0, DrivePrefix.size()) != DrivePrefix) continue;
        // An entry without '=' is kept whole as a name with an empty value.
        const std::size_t equals = text.find('=');
        taken.emplace_back(std::string(text.substr(0, equals)),
                           equals == std::string_view::npos ? std::string()
                                                            : std::string(text.substr(equals + 1)));
    }
    // Removed only after the walk is over: unsetenv shifts the entries of environ, so removing
    // inside the loop above could skip the one that follows. The names are copies, so they outlast
    // the entries they came from.
    for (const auto& [name, value] : taken) unsetenv(name.c_str());
    return taken;
}

// The drives and the resolver's kept folders start again from the environment.
void ReadDrivesAgain() {
    platform::ResetDrivesForTesting();
    platform::ResetResolverForTesting(true);
}

}  // namespace

DriveSetup::DriveSetup(const DriveTree& tree, std::string_view workingFolder)
    : DriveSetup(tree.DriveVariables(),
                 workingFolder.empty() ? tree.Root() : tree.Path(workingFolder)) {}

DriveSetup::DriveSetup(const std::map<std::string, std::string>& variables,
                       const std::string& workingFolder) {
    savedVariables_ = TakeDriveVariables();
    // Given no buffer, getcwd allocates one, freed below. If it fails, the saved folder stays
    // empty and the destructor leaves the process where it is.
    char* working = getcwd(nullptr, 0);
    if (working != nullptr) savedWorkingFolder_ = working;
    std::free(working);
    for (const auto& [name, value] : variables) setenv(name.c_str(), value.c_str(), 1);
    if (!workingFolder.empty() && chdir(workingFolder.c_str()) != 0) {
        throw std::runtime_error("cannot enter " + workingFolder);
    }
    // Last, since the drives must be read from the variables and the working folder just put in
    // place.
    ReadDrivesAgain();
}

DriveSetup::~DriveSetup() {
    // The result is dropped: this call only clears what the test had set, including variables
    // added while the object lived, so that just the saved ones remain after the next line.
    TakeDriveVariables();
    for (const auto& [name, value] : savedVariables_) setenv(name.c_str(), value.c_str(), 1);
    if (!savedWorkingFolder_.empty() && chdir(savedWorkingFolder_.c_str()) != 0) {
        std::abort();  // every later test would run in a folder about to be removed
    }
    ReadDrivesAgain();
}

}  // namespace testing_support
