// IoStatus, CheckIo and RunError, and the end hook every end of the run passes through.
#include "fileio/check_io.h"

#include <cstring>
#include <new>
#include <string_view>

#include "platform/host_services.h"
#include "platform/operator_notes.h"

DosError IoStatus = DosError::None;

namespace {

EndHook endHook = nullptr;
CheckEnd checkEnd = nullptr;

void RunEndHook() {
    // Taken before it runs, so an end reached from inside the hook does not run it twice.
    const EndHook hook = endHook;
    endHook = nullptr;
    if (hook != nullptr) hook();
}

// The path within the repository, so a site reads the same on every checkout and host.
std::string_view RepositoryPath(const char* file) {
    std::string_view path(file);
    const std::string_view root(ZORBU_SOURCE_ROOT);  // set by the build
    if (path.substr(0, root.size()) == root) path.remove_prefix(root.size());
    return path;
}

std::uint16_t FileNumber(const char* file) {
    std::uint32_t hash = 2166136261u;  // FNV-1a, folded to 16 bits
    for (const char byte : RepositoryPath(file)) {
        hash ^= static_cast<std::uint8_t>(byte);
        hash *= 16777619u;
    }
    return static_cast<std::uint16_t>((hash >> 16) ^ (hash & 0xFFFFu));
}

void PutHex(char* into, std::uint16_t value) {
    static constexpr char digits[] = "0123456789ABCDEF";
    for (int i = 3; i >= 0; --i) {
        into[i] = digits[value & 0xF];
        value = static_cast<std::uint16_t>(value >> 4);
    }
}

}  // namespace

SiteText FormatCheckSite(CheckSite site) {
    SiteText result{};
    PutHex(result.text, FileNumber(site.File));
    result.text[4] = ':';
    PutHex(result.text + 5, static_cast<std::uint16_t>(site.Line & 0xFFFFu));
    result.text[9] = '\0';
    return result;
}

void RunErrorAt(std::uint16_t number, CheckSite site) {
    RunEndHook();
    if (checkEnd != nullptr) checkEnd(number, true);
    const std::uint8_t low = static_cast<std::uint8_t>(number & 0xFFu);
    char line[] = "Runtime error 000 at XXXX:XXXX.\r\n";
    line[14] = static_cast<char>('0' + low / 100);
    line[15] = static_cast<char>('0' + low / 10 % 10);
    line[16] = static_cast<char>('0' + low % 10);
    std::memcpy(line + 21, FormatCheckSite(site).text, 9);
    platform::WriteStandardOutput(std::string_view(line, sizeof line - 1));
    notes::WriteStopNotes(number);
    platform::EndProcess(low);
}

void StopOnFailedAllocation() {
    std::set_new_handler([] { RunError(DosError::InsufficientMemory); });
}

void SetEndHook(EndHook hook) {
    endHook = hook;
}

void SetCheckEnd(CheckEnd end) {
    checkEnd = end;
}

void EndProgram(std::uint8_t status) {
    RunEndHook();
    if (checkEnd != nullptr) checkEnd(status, false);
    notes::WriteEndNotes();
    platform::EndProcess(status);
}
