// EnvValue over given environment blocks, and over the real one.
#include "fileio/env_value.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds an environment block from plain strings and looks a name up in it, so the cases do not
// depend on the environment of the test run. The block is an array of pointers closed by a null
// pointer; the pointers borrow from the entries, which outlive the lookup.
ShortText Lookup(const std::vector<std::string>& entries, const std::string& name) {
    std::vector<const char*> block;
    for (const std::string& entry : entries) block.push_back(entry.c_str());
    block.push_back(nullptr);
    return EnvValueIn(block.data(), ShortText(std::string_view(name)));
}

}  // namespace

TEST(EnvValue, MatchesTheUpperCaseNameExactly) {
    struct Case {
        std::vector<std::string> entries;
        std::string name, expected, comment;
    };
    // In the last case 40 letters n are cut to 31 and upper-cased, which matches the entry's 31
    // letters N. The NUL case needs its explicit length 5, or the name would be just "PA".
    const Case cases[] = {
        {{"PATH=C:\\DOS;C:\\UTIL"}, "PATH", "C:\\DOS;C:\\UTIL", "exact"},
        {{"PATH=C:\\DOS;C:\\UTIL"}, "path", "C:\\DOS;C:\\UTIL", "the asked name is upper-cased"},
        {{"Path=C:\\DOS"}, "PATH", "", "the environment's side is exact"},
        {{"Path=C:\\DOS"}, "path", "", "the environment's side is exact"},
        {{"PATHX=1"}, "PATH", "", "a longer name does not match"},
        {{"PATH="}, "PATH", "", "empty value"},
        {{"A=1", "PATH=x", "PATH=y"}, "PATH", "x", "the first match wins"},
        {{"A=1", "", "PATH=x"}, "PATH", "", "an empty entry ends the list"},
        {{"PA"}, std::string("PA\0TH", 5), "", "a NUL in the name never reads past an entry"},
        {{std::string(31, 'N') + "=v"}, std::string(40, 'n'), "v", "the name is cut to 31"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.comment);
        EXPECT_EQ(Lookup(c.entries, c.name).View(), c.expected);
    }
}

TEST(EnvValue, AValueOf300CharactersGivesItsFirst255) {
    const std::string value(300, 'v');
    // The entry is 305 characters long, but the limit counts the value alone: 255 of its 300
    // characters come back and 45 are dropped.
    EXPECT_EQ(Lookup({"LONG=" + value}, "LONG").View(), value.substr(0, 255));
}
