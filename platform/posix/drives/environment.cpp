// The environment on POSIX as a DOS program sees it, built once at first use into storage of
// its own, so later changes to the process's environment cannot pull it from under the reader.
#include "platform/posix/drives/environment.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/host_services.h"
#include "platform/operator_notes.h"
#include "platform/posix/drives/drives.h"
#include "platform/posix/posix_calls.h"

extern char** environ;

namespace platform {

namespace {

struct EnvironmentCopy {
    bool built = false;
    std::string bytes;  // every entry with its NUL, back to back
    std::vector<const char*> entries;
};

EnvironmentCopy environmentCopy;

// The entry as a host path without doubled or trailing '/' and without "." components.
std::string LexicalHostPath(const std::string& entry) {
    std::string path;
    std::size_t start = 0;
    while (start < entry.size()) {
        std::size_t end = entry.find('/', start);
        if (end == std::string::npos) end = entry.size();
        const std::string_view component = std::string_view(entry).substr(start, end - start);
        if (!component.empty() && component != ".") {
            path += '/';
            path += component;
        }
        start = end + 1;
    }
    return path.empty() ? std::string("/") : path;
}

// The entry as LexicalHostPath gives it; an existing one with its links resolved, as the
// working directory is. One that cannot be resolved keeps its lexical form: a search along it
// meets what stopped the resolving, and says so.
std::string NormalisedHostPath(const std::string& entry) {
    if (char* resolved = posix::SystemRealPath(entry.c_str())) {
        std::string path(resolved);
        std::free(resolved);
        return path;
    }
    return LexicalHostPath(entry);
}

// One PATH entry in DOS form; false for an absolute one that lies on no drive.
bool DosPathEntry(std::string_view entry, std::string& into) {
    if (entry.empty()) {
        into += '.';
        return true;
    }
    if (entry.front() != '/') {
        for (const char byte : entry) into += byte == '/' ? '\\' : byte;
        return true;
    }
    const std::string path = NormalisedHostPath(std::string(entry));
    std::uint8_t drive = 0;
    std::string_view rest;
    if (!FindDriveOfHostPath(path, drive, rest)) return false;
    const std::size_t start = into.size();
    into += static_cast<char>('A' + drive);
    into += ":\\";
    for (const char byte : rest) into += byte == '/' ? '\\' : byte;
    // Its DOS form follows the links, so the operator is told what the entry was.
    if (path != LexicalHostPath(std::string(entry))) {
        notes::NotePathEntryLink(std::string_view(into).substr(start), entry, path);
    }
    return true;
}

void BuildEnvironment() {
    constexpr std::string_view PathPrefix = "PATH=";
    std::vector<std::size_t> offsets;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        const std::string_view text(*entry);
        offsets.push_back(environmentCopy.bytes.size());
        if (text.substr(0, PathPrefix.size()) == PathPrefix) {
            environmentCopy.bytes += PathPrefix;
            environmentCopy.bytes += DosPathList(text.substr(PathPrefix.size()));
        } else {
            environmentCopy.bytes += text;
        }
        environmentCopy.bytes += '\0';
    }
    // The pointers are taken once the bytes have stopped moving.
    for (const std::size_t offset : offsets) {
        environmentCopy.entries.push_back(environmentCopy.bytes.data() + offset);
    }
    environmentCopy.entries.push_back(nullptr);
    environmentCopy.built = true;
}

}  // namespace

std::string DosPathList(std::string_view hostPathList) {
    std::string list;
    if (hostPathList.empty()) return list;  // no entry at all, rather than one empty entry
    bool first = true;
    std::size_t start = 0;
    while (start <= hostPathList.size()) {
        std::size_t end = hostPathList.find(':', start);
        if (end == std::string_view::npos) end = hostPathList.size();
        const std::size_t mark = list.size();
        if (!first) list += ';';
        if (DosPathEntry(hostPathList.substr(start, end - start), list)) {
            first = false;
        } else {
            list.resize(mark);
        }
        start = end + 1;
    }
    return list;
}

const char* const* EnvironmentBlock() {
    if (!environmentCopy.built) BuildEnvironment();
    return environmentCopy.entries.data();
}

}  // namespace platform
