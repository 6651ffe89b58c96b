// SearchFile: the first candidate along the list that names a file.
#include "fileio/search_file.h"

#include "platform/host_services.h"
#include "platform/operator_notes.h"

namespace {

// A failed query, a device error included, counts as not found.
bool NamesFile(const ShortText& candidate) {
    std::uint8_t attributes = 0;
    if (platform::LookUpAttributes(candidate.View(), attributes) != DosError::None) return false;
    return (attributes & (platform::AttrDirectory | platform::AttrVolumeLabel)) == 0;
}

}  // namespace

ShortText SearchFile(const ShortText& name, const ShortText& dirList) {
    ShortText found;
    ForEachSearchCandidate(name, dirList, [&](const ShortText& candidate) {
        if (!NamesFile(candidate)) return false;
        found = candidate;
        return true;
    });
    return found;
}

void NoteSearchedPlaces(const ShortText& name, const ShortText& dirList) {
    ForEachSearchCandidate(name, dirList, [](const ShortText& candidate) {
        NamesFile(candidate);  // its walk tells what the host has there
        notes::NoteSearchedPlace(candidate.View());
        return false;
    });
}
