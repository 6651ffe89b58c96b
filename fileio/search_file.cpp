// SearchFile: the first candidate along the list that names a file.
#include "fileio/search_file.h"

#include "platform/host_services.h"

ShortText SearchFile(const ShortText& name, const ShortText& dirList) {
    ShortText found;
    platform::BeginFileSearch();
    ForEachSearchCandidate(name, dirList, [&](const ShortText& candidate) {
        if (!platform::NamesFile(candidate.View())) return false;
        found = candidate;
        return true;
    });
    platform::EndFileSearch();
    return found;
}
