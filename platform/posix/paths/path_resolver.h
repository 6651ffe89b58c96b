// The path resolver on POSIX: from a DOS path to its folder and entry on the host, one
// component after another, each matched without regard to the case of a to z. Folders it has
// resolved are kept, with their handles, while change notices say they are unchanged.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dos_error.h"

namespace platform {

// Whether a symbolic link as the last component is followed (reading) or kept (creating).
enum class LastLink { Follow, Keep };

// The entry a DOS path names, as the resolver found it. Good until the next lookup.
struct ResolvedEntry {
    // Opened with openat(folder, name): a kept handle and the entry's name, or AT_FDCWD and
    // the entry's whole host path. A path naming a folder itself gives that folder and ".".
    int folder = -1;
    const char* name = "";
    bool exists = false;    // the last component was found
    struct stat status {};  // its status when it exists (the link's own with Keep)
    // False when only the name was asked for and a kept listing gave it: exists then says the
    // folder holds the name, and what it is is for the open to find out.
    bool statusKnown = false;
    // The entry's type as its kept listing gives it, when only the name was asked for: a DT_
    // value, DT_UNKNOWN when the listing did not say or the status was taken.
    unsigned char listedKind = 0;
};

// What a lookup must learn of the last component.
enum class Learn { Status, NameOnly };

// The facts of the last lookup, as far as it went, and where it stopped short of an entry to
// use: a path not found or refused, its last entry missing, or that entry then refused.
struct LookupFacts {
    bool stoppedShort = false;  // it stopped short of an entry to use
    std::string dosPath;        // as the program gave it, up to its first NUL
    std::uint8_t drive = 0;
    bool driveMapped = false;
    std::string driveFolder;  // the drive's host folder, when mapped
    std::string hostFolder;   // the host folder the lookup reached
    std::string component;    // the component missing or refused there, as given
    bool componentIsFolder = false;
    bool invalidName = false;       // a name DOS cannot spell
    bool directoryTooDeep = false;  // relative, on a current directory DOS cannot spell
    int hostError = 0;              // errno of the refused call; 0 when a name was missing
    mode_t refusedMode = 0;         // what an entry refused for what it is was (S_IFIFO, ...)
    // The host path of the entry found for the component missing, when it is a symbolic link
    // that could not be followed (it leads nowhere, or loops: linkLoops); empty otherwise.
    std::string danglingLink;
    bool linkLoops = false;
    // A folder that could not be listed while a name was looked up in it.
    std::string unlistedFolder;
    int listingError = 0;
};

// None when the folder part leads to a host folder, whether or not the last component
// exists; otherwise the path's error: 3 for a missing or non-folder folder part, a name that
// is not a valid DOS name, or a drive that is not mapped; a host error as for a lookup.
DosError ResolveDosPath(std::string_view dosPath, LastLink lastLink, ResolvedEntry& entry,
                        Learn learn = Learn::Status);

// The last lookup was an existence test that found its entry: an open of the same path (in
// any case) that comes next, with no lookup between, may start from it.
void OfferEntryToOpen();

// Whether the entry offered serves this open, once.
bool ResolvedAgain(std::string_view dosPath);

const LookupFacts& LastLookupFacts();

// Records that the open or create of the entry last resolved was refused: by the host with
// error, or, error 0, for what the entry is (mode).
void NoteRefusal(int error, mode_t mode);

// The host path of the entry last resolved, its folders spelled as on disk; the string's
// capacity is the caller's to keep.
void ResolvedHostPath(std::string& path);

// A search along several candidates is one lookup: notices are taken once for all of them.
void BeginLookupGroup();
void EndLookupGroup();

// Closes every kept handle and the notices' descriptors, for the rest of the run; true when
// any was open. Later lookups go by host paths.
bool GiveUpKeptHandles();

// For tests: forgets every kept folder, and runs as on a host without notices (false) or as
// found (true).
void ResetResolverForTesting(bool useNotices);

}  // namespace platform
