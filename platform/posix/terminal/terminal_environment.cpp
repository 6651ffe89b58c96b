// What the environment asks of the display. The locale name is read, not installed: the
// program itself stays in the "C" locale whatever the user's settings.
#include "platform/posix/terminal/terminal_environment.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "common/ascii_case.h"
namespace posix {

namespace {

bool IsSet(const char* value) {
    return value != nullptr && value[0] != '\0';
}

}  // namespace

bool LocaleIsUtf8(const char* lcAll, const char* lcCtype, const char* lang) {
    const char* name = IsSet(lcAll) ? lcAll : IsSet(lcCtype) ? lcCtype : IsSet(lang) ? lang : "";
    std::string_view locale(name);
    // A name without a dot may be a character set alone, as some systems spell LC_CTYPE.
    const std::size_t dot = locale.find('.');
    std::string_view codeset = dot == std::string_view::npos ? locale : locale.substr(dot + 1);
    codeset = codeset.substr(0, codeset.find('@'));
    char folded[8];
    std::size_t length = 0;
    for (const char c : codeset) {
        if (c == '-') continue;
        if (length == sizeof folded) return false;
        folded[length++] = LowerCaseByte(c);
    }
    return std::string_view(folded, length) == "utf8";
}

TerminalEnvironment ReadTerminalEnvironment() {
    TerminalEnvironment environment;
    const char* term = std::getenv("TERM");
    environment.SmartTerminal = IsSet(term) && std::strcmp(term, "dumb") != 0;
    environment.Colour = !IsSet(std::getenv("NO_COLOR"));
    environment.Utf8 =
        LocaleIsUtf8(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG"));
    return environment;
}

}  // namespace posix
