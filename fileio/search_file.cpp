// SearchFile: the first candidate along the list that names a file.
#include "fileio/search_file.h"

ShortText SearchFile(const ShortText& name, const ShortText& dirList) {
    return SearchFile(name, dirList, [](const ShortText&, bool) {});
}
