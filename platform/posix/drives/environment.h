// The environment on POSIX as a DOS program sees it: the process's own entries, with the value
// of PATH turned into a DOS directory list.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// A host PATH value (entries joined by ':') as a DOS list (joined by ';'): an absolute entry
// becomes its drive's letter, ':' and '\' path, an entry on no drive is dropped, a relative one
// keeps its text with '\' for '/', and an empty one means the current directory, '.'.
std::string DosPathList(std::string_view hostPathList);

}  // namespace platform
