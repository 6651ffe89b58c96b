// Folder listings on POSIX, for the path resolver alone: the entries of the last few folders
// looked in, kept so that a name given in another letter case is found without reading its
// folder again at every lookup.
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

// How a kept listing is known to be current.
enum class Freshness {
    Notices,  // the caller has had no change notice for the folder since it was read
    Times,    // the folder's times are still those it was read with
};

// Looks a name up among the entries of a folder, comparing a to z without regard to case and
// every other byte exactly. The folder is read, when it must be, by opening (at, path): a
// folder handle and ".", or AT_FDCWD and its host path. folderStatus is its status (links
// followed): with Times, as the caller has just taken it. Returns 0, or the errno of reading
// the folder. spelled stays valid until the next call; kind is the entry's type as the folder
// lists it (a DT_ value, DT_UNKNOWN where the file system does not say).
int FindCaselessEntry(int at, const char* path, const struct stat& folderStatus,
                      Freshness freshness, std::string_view name, ListingMatch& match,
                      std::string_view& spelled, unsigned char& kind);

// Drops the kept listing of a folder.
void ForgetListing(dev_t device, ino_t inode);
void ForgetAllListings();

// A notice said the folder's entry name was made or removed: its kept listing, if any, takes
// the change in (kind as for FindCaselessEntry), or is dropped where it has no room for it.
void ListingAdded(dev_t device, ino_t inode, std::string_view name, unsigned char kind);
void ListingRemoved(dev_t device, ino_t inode, std::string_view name);

// Holds one descriptor back for folder reads, so lookups work when all others are taken.
// Called before the program's files are opened; cheap once the reserve is held.
void KeepListingReserve();

// Gives the reserve to one of the program's own opens, which found no other descriptor free:
// it is not taken back at the next call of KeepListingReserve (that open's retry), only after.
// True when it was held.
bool GiveUpListingReserve();

// Whether a listing read from readBegan on serves while its folder keeps the times of
// folderStatus: only when those times lie before the read began, since a change within the
// same clock tick as the last one may leave them as they were.
bool ListingSettled(const struct stat& folderStatus, const timespec& readBegan);

}  // namespace platform
