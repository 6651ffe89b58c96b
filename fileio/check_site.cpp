// CheckSite's text: the same for a site on every checkout and host.
#include "fileio/check_site.h"

#include <string_view>

namespace {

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
    static constexpr char Digits[] = "0123456789ABCDEF";
    for (int i = 3; i >= 0; --i) {
        into[i] = Digits[value & 0xF];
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
