// SearchFile: the first candidate along the list that names a file.
#include "fileio/search_file.h"

#include <cstdint>

#include "platform/host_services.h"
#include "platform/operator_notes.h"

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

void NoteSearchedPlaces(const ShortText& name, const ShortText& dirList) {
    ForEachSearchCandidate(name, dirList, [](const ShortText& candidate) {
        // Its lookup tells what the host has there; a folder of the name is said to be one.
        std::uint8_t attributes = 0;
        const bool folder =
            platform::LookUpAttributes(candidate.View(), attributes) == DosError::None &&
            (attributes & platform::AttrDirectory) != 0;
        notes::NoteSearchedPlace(candidate.View(), folder);
        return false;
    });
}
