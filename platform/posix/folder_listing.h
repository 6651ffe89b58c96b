// Folder listings on POSIX: the entries of the last few folders looked in, kept so that a name
// given in another letter case is found without reading its folder again at every lookup.
#pragma once

#include <sys/stat.h>

#include <time.h>

#include <string_view>

namespace platform {

enum class ListingMatch {
    None,   // no entry matches, in any case
    Exact,  // an entry is spelled exactly so
    Other,  // no exact entry; spelled is the first in byte order that matches
};

// Looks a name up among the entries of the folder at folderPath, comparing a to z without
// regard to case and every other byte exactly. folderStatus is the folder's status as the
// caller has just taken it (links followed): a kept listing serves only while the folder's
// device, inode, modification and change times are still those it was read with.
// Returns 0, or the errno of reading the folder. spelled stays valid until the next call.
int FindCaselessEntry(const char* folderPath, const struct stat& folderStatus,
                      std::string_view name, ListingMatch& match, std::string_view& spelled);

// The same lookup, answered only from a kept listing that is current for folderStatus; false
// (and nothing looked up) when there is none, so the caller can try a cheaper query first.
bool FindInKeptListing(const struct stat& folderStatus, std::string_view name, ListingMatch& match,
                       std::string_view& spelled);

// Holds one descriptor back for folder reads, so lookups work when all others are taken.
// Called before the program's files are opened; cheap once the reserve is held.
void KeepListingReserve();

// Whether a listing read from readBegan on serves while its folder keeps the times of
// folderStatus: only when those times lie before the read began, since a change within the
// same clock tick as the last one may leave them as they were.
bool ListingSettled(const struct stat& folderStatus, const timespec& readBegan);

}  // namespace platform
