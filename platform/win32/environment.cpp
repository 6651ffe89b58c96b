// The environment on Windows as a DOS program sees it: the system's entries in its order,
// names upper-cased as DOS's SET keeps them, built once at first use into storage of its own.
#include <cstring>
#include <string>
#include <vector>

#include "common/ascii_case.h"
#include "platform/host_services.h"
#include "platform/win32/windows_api.h"

namespace platform {

namespace {

struct EnvironmentCopy {
    bool built = false;
    std::vector<std::string> texts;
    std::vector<const char*> entries;
};

EnvironmentCopy environmentCopy;

// Upper-cases a to z in the name, up to the first '='; the value stays as it is.
std::string DosEntry(std::string_view entry) {
    std::string copy(entry);
    for (char& c : copy) {
        if (c == '=') break;
        c = UpperCaseByte(c);
    }
    return copy;
}

void Build() {
    environmentCopy.built = true;
    if (char* block = GetEnvironmentStringsA()) {
        for (const char* entry = block; *entry != '\0'; entry += std::strlen(entry) + 1) {
            // "=C:=C:\BBS" and the like are the system's own bookkeeping (each drive's current
            // directory), not variables: DOS has none of them.
            if (*entry == '=') continue;
            environmentCopy.texts.push_back(DosEntry(entry));
        }
        FreeEnvironmentStringsA(block);
    }
    for (const std::string& text : environmentCopy.texts) {
        environmentCopy.entries.push_back(text.c_str());
    }
    environmentCopy.entries.push_back(nullptr);
}

}  // namespace

const char* const* EnvironmentBlock() {
    if (!environmentCopy.built) Build();
    return environmentCopy.entries.data();
}

}  // namespace platform
