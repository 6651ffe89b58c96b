// SearchFile: the first candidate along the list that names a file.
#include "fileio/search_file.h"

#include "platform/host_services.h"

namespace {

// A failed query, a device error included, counts as not found.
bool NamesFile(const ShortText& candidate) {
    std::uint8_t attributes = 0;
    if (host::GetFileAttributes(candidate.View(), attributes) != DosError::None) return false;
    return (attributes & (host::AttrDirectory | host::AttrVolumeLabel)) == 0;
}

}  // namespace

ShortText SearchFile(const ShortText& name, const ShortText& dirList) {
    ShortText found;
    host::BeginFileSearch();
    ForEachSearchCandidate(name, dirList, [&](const ShortText& candidate) {
        if (!NamesFile(candidate)) return false;
        found = candidate;
        return true;
    });
    host::EndFileSearch();
    return found;
}
