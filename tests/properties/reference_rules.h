// The rules of line input, the search list and the environment lookup, written out plainly
// and apart from the program's code, for the properties to compare the program against.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace reference {

// The lines a text file gives: the text ends at its first 26; a line ends at CR or CR LF; an
// end without a line end still ends the last line, and nothing follows a final line end; a
// line longer than 255 bytes gives its first 255.
std::vector<std::string> TextLines(std::string_view fileBytes);

// The names the extra-names stage writes for those lines: upper-cased (a to z), trailing
// spaces gone, blank lines left out.
std::vector<std::string> ListedNames(const std::vector<std::string>& lines);

// The candidates a search tries, in order: the name, then for each entry of the ';' list the
// entry and the name, with a '\' between unless the entry ends in ':' or '\'. A ';' at the
// very end makes no entry; a candidate longer than 255 is not tried.
std::vector<std::string> SearchCandidates(std::string_view name, std::string_view dirList);

// The value of the first entry that begins with the name (its first 31 bytes, upper-cased)
// and '=', at most 255 bytes; an empty entry ends the list; empty without a match.
std::string EnvValue(const std::vector<std::string>& entries, std::string_view name);

std::string UpperCase(std::string_view text);
std::string TrimSpaces(std::string_view text);

}  // namespace reference
