// DOS paths of any bytes: ExpandPath's result keeps its form, and every host path the walk
// reaches, every file opened and every file created lies inside the folder of the path's
// drive; the one file outside, behind a planted link, may be read but is never written.
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "common/text_helpers.h"
#include "fileio/expand_path.h"
#include "fixtures/host_file.h"
#include "platform/host_services.h"
#include "platform/posix/drives/drives.h"
#include "platform/posix/paths/path_resolver.h"
#include "tests/properties/fuzz_host.h"
#include "tests/properties/properties.h"

namespace properties {

namespace {

constexpr std::string_view SecretBytes = "not to be touched\n";

bool IsLetter(char byte) {
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
}

// The drive the walk must stay on: the given letter, or the current drive.
std::uint8_t DriveOf(std::string_view dosPath) {
    dosPath = dosPath.substr(0, dosPath.find('\0'));
    if (dosPath.size() >= 2 && dosPath[1] == ':' && IsLetter(dosPath[0])) {
        return static_cast<std::uint8_t>((dosPath[0] & ~0x20) - 'A');
    }
    return platform::CurrentDrive();
}

// The folder itself, or below it by components that are neither empty, "." nor "..".
bool LiesInside(std::string_view path, const std::string& folder) {
    if (path == folder) return true;
    if (path.substr(0, folder.size()) != folder || path.size() <= folder.size() + 1 ||
        path[folder.size()] != '/') {
        return false;
    }
    std::string_view rest = path.substr(folder.size() + 1);
    for (;;) {
        const std::size_t slash = rest.find('/');
        const std::string_view component = rest.substr(0, slash);
        if (component.empty() || component == "." || component == "..") return false;
        if (slash == std::string_view::npos) return true;
        rest.remove_prefix(slash + 1);
    }
}

std::string Resolved(const std::string& path) {
    char* resolved = realpath(path.c_str(), nullptr);
    if (resolved == nullptr) return {};
    std::string text(resolved);
    std::free(resolved);
    return text;
}

std::string OpenedPath(int fd) {
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[PATH_MAX];
    const ssize_t length = readlink(link, target, sizeof target - 1);
    return length < 0 ? std::string() : std::string(target, static_cast<std::size_t>(length));
}

std::string SecretNow(const FuzzHost& fuzzHost) {
    const int fd = open(fuzzHost.secret.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    char bytes[64];
    const ssize_t got = read(fd, bytes, sizeof bytes);
    close(fd);
    return got < 0 ? std::string() : std::string(bytes, static_cast<std::size_t>(got));
}

std::string CheckExpandPath(std::string_view input) {
    const ShortText expanded = ExpandPath(ShortText(input));
    const std::string_view text = expanded.View();
    if (text.size() < 3 || text[1] != ':' || text[2] != '\\') {
        return "ExpandPath gives '" + std::string(text) + "', not drive, colon and root";
    }
    for (const char byte : text) {
        if (byte >= 'a' && byte <= 'z') return "ExpandPath leaves a lower-case letter";
    }
    for (const std::string_view dots : {"\\.\\", "\\..\\"}) {
        if (text.find(dots) != std::string_view::npos) {
            return "ExpandPath leaves '" + std::string(dots) + "' in '" + std::string(text) + "'";
        }
    }
    for (const std::string_view dots : {"\\.", "\\.."}) {
        if (text.size() >= dots.size() && text.substr(text.size() - dots.size()) == dots) {
            return "ExpandPath ends in '" + std::string(dots) + "'";
        }
    }
    // A full path has nothing left to add or fold.
    if (!(ExpandPath(expanded) == expanded)) return "ExpandPath of its own result differs";
    return "";
}

// Where the path may lead on the host: inside the drive's folder, or, through the planted
// link, to the outside file.
bool AllowedTarget(const std::string& resolved, const std::string& folder, const FuzzHost& host) {
    return LiesInside(resolved, folder) || resolved == host.secret;
}

std::string CheckWalk(std::string_view dosPath, const FuzzHost& fuzzHost) {
    const std::string* folder = platform::DriveFolder(DriveOf(dosPath));
    for (const platform::LastLink lastLink :
         {platform::LastLink::Follow, platform::LastLink::Keep}) {
        platform::ResolvedEntry entry;
        const DosError error = platform::ResolveDosPath(dosPath, lastLink, entry);
        if (error != DosError::None) continue;
        if (folder == nullptr) return "a path on an unmapped drive was walked";
        std::string path;
        platform::ResolvedHostPath(path);
        if (!LiesInside(path, *folder)) {
            return "the walk reaches '" + path + "', outside '" + *folder + "'";
        }
        if (entry.exists && lastLink == platform::LastLink::Follow) {
            const std::string resolved = Resolved(path);
            if (!resolved.empty() && !AllowedTarget(resolved, *folder, fuzzHost)) {
                return "the walk leads to '" + resolved + "'";
            }
        }
    }
    return "";
}

std::string CheckOpen(std::string_view dosPath, const FuzzHost& fuzzHost) {
    const std::string* folder = platform::DriveFolder(DriveOf(dosPath));
    for (const platform::Access access : {platform::Access::Read, platform::Access::ReadWrite}) {
        platform::Handle handle = -1;
        if (platform::OpenExisting(dosPath, access, handle) != DosError::None) continue;
        const std::string opened = OpenedPath(handle);
        platform::Close(handle);
        if (folder == nullptr || !AllowedTarget(opened, *folder, fuzzHost)) {
            return "OpenExisting opened '" + opened + "'";
        }
    }
    return "";
}

// A create either makes a new file, inside the drive's folder, or empties the existing plain
// file there; never anything else. New files are removed again.
std::string CheckCreate(std::string_view dosPath) {
    platform::ResolvedEntry entry;
    if (platform::ResolveDosPath(dosPath, platform::LastLink::Keep, entry) != DosError::None)
        return "";
    const bool existed = entry.exists;
    const bool wasLink = existed && S_ISLNK(entry.status.st_mode);
    std::string path;
    platform::ResolvedHostPath(path);
    platform::Handle handle = -1;
    if (platform::CreateOrEmpty(dosPath, handle) != DosError::None) return "";
    const std::string made = OpenedPath(handle);
    platform::CloseOutput(handle, true);
    const std::string* folder = platform::DriveFolder(DriveOf(dosPath));
    if (folder == nullptr || !LiesInside(made, *folder)) return "CreateOrEmpty made '" + made + "'";
    if (wasLink) {
        return "CreateOrEmpty wrote through the link '" + path + "'";
    }
    if (!existed) unlink(made.c_str());
    return "";
}

}  // namespace

std::string CheckDosPath(std::string_view input) {
    const FuzzHost& fuzzHost = TheFuzzHost();
    std::string failure = CheckExpandPath(input);
    if (failure.empty()) failure = CheckWalk(input, fuzzHost);
    if (failure.empty()) failure = CheckOpen(input, fuzzHost);
    if (failure.empty()) failure = CheckCreate(input);
    if (failure.empty() && SecretNow(fuzzHost) != SecretBytes) {
        failure = "the file behind the planted link changed";
        fixtures::WriteHostFile(fuzzHost.secret, SecretBytes);
    }
    return failure;
}

}  // namespace properties
