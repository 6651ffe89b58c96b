// What the environment asks of the display: whether there is a terminal worth drawing on,
// whether colours may be sent, and whether glyphs go out as UTF-8.
#pragma once

namespace posix {

struct TerminalEnvironment {
    bool SmartTerminal = false;  // TERM set and not "dumb"
    bool Colour = true;          // NO_COLOR unset or empty
    bool Utf8 = false;           // the locale's character set is UTF-8
};

// The locale that governs characters: the first of LC_ALL, LC_CTYPE, LANG that is set and not
// empty. Its character set is UTF-8 when the part after "." (up to an "@"), or a name without
// a dot as a whole, reads UTF-8 or utf8 in any letter case, with or without the dash.
bool LocaleIsUtf8(const char* lcAll, const char* lcCtype, const char* lang);

// TERM, NO_COLOR and the locale variables of the process.
TerminalEnvironment ReadTerminalEnvironment();

}  // namespace posix
