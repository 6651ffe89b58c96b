// SearchFile: the first candidate along the list that names a file.
#include "fileio/search_file.h"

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
        platform::NamesFile(candidate.View());  // its lookup tells what the host has there
        notes::NoteSearchedPlace(candidate.View());
        return false;
    });
}
