// Which locale settings make the display send UTF-8: the precedence of the three variables and
// the spellings of the character set.
#include "platform/posix/terminal/terminal_environment.h"

#include <gtest/gtest.h>

namespace {

// A null pointer stands for a variable that is not set, which the table keeps apart from one set
// to the empty string. The comment is the label a failing row prints.
struct LocaleCase {
    const char* lcAll;
    const char* lcCtype;
    const char* lang;
    bool utf8;
    const char* comment;
};

// Rows that fill several columns test precedence, so a lower variable names UTF-8 where a higher
// one must win, or the higher ones are empty. Rows with one value test the spelling of the
// character set.
const LocaleCase LocaleCases[] = {
    {"C.UTF-8", nullptr, nullptr, true, "LC_ALL alone"},
    {nullptr, "en_GB.utf8", nullptr, true, "LC_CTYPE alone, lower case without dash"},
    {nullptr, nullptr, "de_DE.UTF-8@euro", true, "LANG with a modifier"},
    {"C", "C.UTF-8", "C.UTF-8", false, "LC_ALL wins over the others"},
    {nullptr, "POSIX", "C.UTF-8", false, "LC_CTYPE wins over LANG"},
    {"", "", "C.UTF-8", true, "empty values count as unset"},
    {nullptr, nullptr, nullptr, false, "nothing set: the C locale"},
    {"C", nullptr, nullptr, false, "no character set named"},
    {"en_US.ISO-8859-1", nullptr, nullptr, false, "another character set"},
    {"en_US.UTF-16", nullptr, nullptr, false, "not UTF-8"},
    {"en_US.UTF-8x", nullptr, nullptr, false, "only the whole name counts"},
    {nullptr, "UTF-8", nullptr, true, "a character set alone, as some systems set LC_CTYPE"},
    {"en_US", nullptr, nullptr, false, "a language alone"},
};

// The values are passed as arguments, so the table runs without changing this process's own
// environment.
TEST(TerminalEnvironmentTest, TheCharacterLocaleDecidesUtf8) {
    for (const LocaleCase& c : LocaleCases) {
        SCOPED_TRACE(c.comment);
        EXPECT_EQ(posix::LocaleIsUtf8(c.lcAll, c.lcCtype, c.lang), c.utf8);
    }
}

}  // namespace
