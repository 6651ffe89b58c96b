// Folder listings on POSIX: a small cache of sorted folder entries for lookups without regard
// to case. Storage is reused from one listing to the next, so memory stays flat over a run; a
// listing costs its names' bytes and six bytes each, and a little room for names that notices
// add. When memory for one cannot be had, the folder is searched as it is read, and nothing
// is kept.
#include "platform/posix/listings/folder_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "common/ascii_case.h"
#include "platform/posix/interrupted_calls.h"
#include "platform/posix/posix_calls.h"

namespace platform {

namespace {

// The folders one walk passes through (root, a few directories, the current one) fit easily.
constexpr std::size_t CacheSlots = 8;

// A file system whose times carry no fraction of a second may round them to 2 s (FAT).
constexpr time_t CoarseTimesSeconds = 2;

// The kind byte of a name a notice removed: kept in place, so that the same name made again
// (a lock file) costs no room.
constexpr unsigned char RemovedKind = 0xFF;

// Room for names that notices add, beyond what the folder held when read: a 64th more, and a
// few names of any length.
constexpr std::size_t SpareEntries = 16;
constexpr std::size_t SpareBytes = std::size_t{16} * 257;

struct Listing {
    bool used = false;
    bool settled = false;  // the folder's times lie before the read began
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{};
    timespec changed{};
    std::uint64_t lastUse = 0;
    // Each name behind a byte of its type as listed (a DT_ value) and one of its length (host
    // names have at most 255 bytes), back to back; and where each starts, sorted by name
    // without case, then by bytes.
    std::string names;
    std::vector<std::uint32_t> entries;
};

// The listings' state for the whole run.
struct ListingCache {
    std::array<Listing, CacheSlots> slots;
    std::uint64_t useCount = 0;
    // One descriptor held back for reading folders. With every other descriptor taken, a
    // lookup in another case must still work: a missing handle would pass for a missing file,
    // and a database would be passed over without a word where its open stops the run with 4.
    int reserve = -1;
    bool reserveGivenAway = false;
    std::string scanned;  // the name found by a search of a folder while it is read
};

ListingCache cache;

int OpenFolder(int at, const char* path) {
    return posix::RestartInterrupted(
        [&] { return posix::SystemOpenAt(at, path, O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0); });
}

unsigned char Fold(char byte) {
    return static_cast<unsigned char>(UpperCaseByte(byte));
}

int CompareFolded(std::string_view a, std::string_view b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const unsigned char left = Fold(a[i]);
        const unsigned char right = Fold(b[i]);
        if (left != right) return left < right ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool SameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool Before(const timespec& a, const timespec& b) {
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// A time no later than any the host will stamp on a folder changed from now on. File systems
// take their times from the kernel's coarse clock, which lags the precise one by up to a tick.
// Without a clock it is the earliest time there is, and no listing read now settles.
timespec StampFloor() {
    timespec now{};
#if defined(CLOCK_REALTIME_COARSE)
    if (posix::SystemClockTime(CLOCK_REALTIME_COARSE, &now) != 0) return timespec{};
#else
    if (posix::SystemClockTime(CLOCK_REALTIME, &now) != 0) return timespec{};
    now.tv_sec -= 1;  // well behind any tick of a coarse clock
#endif
    return now;
}

std::string_view NameAt(const std::string& names, std::uint32_t offset) {
    const auto length = static_cast<unsigned char>(names[offset + 1]);
    return std::string_view(names).substr(offset + 2, length);
}

unsigned char KindAt(const std::string& names, std::uint32_t offset) {
    return static_cast<unsigned char>(names[offset]);
}

// The better of two matches for name: an exact spelling, else the first in byte order.
bool Better(std::string_view candidate, std::string_view name, std::string_view current,
            ListingMatch match) {
    if (match == ListingMatch::Exact) return false;
    if (candidate == name) return true;
    return match == ListingMatch::None || candidate < current;
}

// A folder open for reading, with the reserve given up when no other descriptor is free; closed
// when it goes (a failed allocation included), and the reserve taken back after it.
class FolderReading {
  public:
    FolderReading(int at, const char* path) {
        int fd = OpenFolder(at, path);
        if (fd < 0 && (errno == EMFILE || errno == ENFILE) && cache.reserve >= 0) {
            posix::SystemClose(cache.reserve);
            cache.reserve = -1;
            tookReserve_ = true;
            fd = OpenFolder(at, path);
        }
        if (fd < 0) {
            error_ = errno;
            return;
        }
        folder_ = posix::SystemOpenDir(fd);
        if (folder_ == nullptr) {
            error_ = errno;
            posix::SystemClose(fd);
        }
    }
    ~FolderReading() {
        // The folder is released even when its close fails; nothing read from it is in doubt.
        if (folder_ != nullptr) posix::SystemCloseDir(folder_);
        if (tookReserve_) KeepListingReserve();
    }
    FolderReading(const FolderReading&) = delete;
    FolderReading& operator=(const FolderReading&) = delete;

    DIR* Folder() const { return folder_; }
    // The errno of the open when Folder() is null.
    int Error() const { return error_; }

  private:
    DIR* folder_ = nullptr;
    int error_ = 0;
    bool tookReserve_ = false;
};

// Every entry but "." and "..", handed to visit; 0 or the errno of the read.
template <typename Visit>
int ReadEntries(DIR* folder, Visit&& visit) {
    for (;;) {
        errno = 0;
        const dirent* entry = posix::SystemReadDir(folder);
        if (entry == nullptr) return errno;
        const std::string_view name(entry->d_name);
        if (name == "." || name == "..") continue;
        visit(name, entry->d_type);
    }
}

// Allocates; the caller catches a failure. Returns 0 with nothing kept (used false) when the
// second pass meets none of the entries the first counted: the rewind failed, which the host
// does not tell. A folder changed between the passes is kept as the second found it; its times
// or its notices tell of the change.
int ReadListing(Listing& listing, int at, const char* path, const struct stat& status) {
    listing.used = false;
    const timespec readBegan = StampFloor();
    const FolderReading reading(at, path);
    DIR* folder = reading.Folder();
    if (folder == nullptr) return reading.Error();
    listing.names.clear();
    listing.entries.clear();
    // A first pass counts, so that the storage is taken once at its size: growing it as the
    // names come would hold the old and the new copy at once, half as much again at the peak.
    std::size_t count = 0;
    std::size_t bytes = 0;
    int error = ReadEntries(folder, [&](std::string_view name, unsigned char) {
        ++count;
        bytes += 2 + name.size();
    });
    if (error != 0) return error;
    posix::SystemRewindDir(folder);
    listing.entries.reserve(count + count / 64 + SpareEntries);
    listing.names.reserve(bytes + bytes / 64 + SpareBytes);
    error = ReadEntries(folder, [&listing](std::string_view name, unsigned char kind) {
        listing.entries.push_back(static_cast<std::uint32_t>(listing.names.size()));
        listing.names += static_cast<char>(kind);
        listing.names += static_cast<char>(static_cast<unsigned char>(name.size()));
        listing.names += name;
    });
    if (error != 0) return error;
    if (count != 0 && listing.entries.empty()) return 0;
    const std::string& names = listing.names;
    std::sort(listing.entries.begin(), listing.entries.end(),
              [&names](std::uint32_t a, std::uint32_t b) {
                  const std::string_view left = NameAt(names, a);
                  const std::string_view right = NameAt(names, b);
                  const int folded = CompareFolded(left, right);
                  return folded != 0 ? folded < 0 : left < right;
              });
    listing.used = true;
    listing.device = status.st_dev;
    listing.inode = status.st_ino;
    listing.modified = status.st_mtim;
    listing.changed = status.st_ctim;
    listing.settled = ListingSettled(status, readBegan);
    return 0;
}

int ScanFolder(int at, const char* path, std::string_view name, ListingMatch& match,
               std::string_view& spelled, unsigned char& kind) {
    const FolderReading reading(at, path);
    DIR* folder = reading.Folder();
    if (folder == nullptr) return reading.Error();
    ListingMatch found = ListingMatch::None;
    unsigned char foundKind = DT_UNKNOWN;
    const int error =
        ReadEntries(folder, [&](std::string_view candidate, unsigned char candidateKind) {
            if (CompareFolded(candidate, name) != 0) return;
            if (!Better(candidate, name, cache.scanned, found)) return;
            // No larger than the name looked for, whose storage the caller already holds.
            cache.scanned.assign(candidate);
            found = candidate == name ? ListingMatch::Exact : ListingMatch::Other;
            foundKind = candidateKind;
        });
    if (error != 0) return error;
    match = found;
    spelled = cache.scanned;
    kind = foundKind;
    return 0;
}

Listing* SlotFor(const struct stat& folderStatus, Freshness freshness, bool& current) {
    Listing* oldest = &cache.slots[0];
    for (Listing& slot : cache.slots) {
        if (slot.used && slot.device == folderStatus.st_dev && slot.inode == folderStatus.st_ino) {
            current = freshness == Freshness::Notices ||
                      (slot.settled && SameTime(slot.modified, folderStatus.st_mtim) &&
                       SameTime(slot.changed, folderStatus.st_ctim));
            return &slot;
        }
        if (!slot.used || (oldest->used && slot.lastUse < oldest->lastUse)) oldest = &slot;
    }
    current = false;
    return oldest;
}

void Release(Listing& listing) {
    listing.used = false;
    std::string().swap(listing.names);
    std::vector<std::uint32_t>().swap(listing.entries);
}

std::vector<std::uint32_t>::iterator FirstFolded(Listing& listing, std::string_view name) {
    const std::string& names = listing.names;
    return std::lower_bound(listing.entries.begin(), listing.entries.end(), name,
                            [&names](std::uint32_t entry, std::string_view wanted) {
                                return CompareFolded(NameAt(names, entry), wanted) < 0;
                            });
}

// The entry spelled exactly so, removed or not; end() when there is none.
std::vector<std::uint32_t>::iterator ExactEntry(Listing& listing, std::string_view name) {
    for (auto it = FirstFolded(listing, name); it != listing.entries.end(); ++it) {
        const std::string_view candidate = NameAt(listing.names, *it);
        if (CompareFolded(candidate, name) != 0) break;
        if (candidate == name) return it;
    }
    return listing.entries.end();
}

Listing* KeptListing(dev_t device, ino_t inode) {
    for (Listing& slot : cache.slots) {
        if (slot.used && slot.device == device && slot.inode == inode) return &slot;
    }
    return nullptr;
}

void MatchIn(Listing& listing, std::string_view name, ListingMatch& match,
             std::string_view& spelled, unsigned char& kind) {
    match = ListingMatch::None;
    kind = DT_UNKNOWN;
    const std::string& names = listing.names;
    for (auto it = FirstFolded(listing, name); it != listing.entries.end(); ++it) {
        const std::string_view candidate = NameAt(names, *it);
        if (CompareFolded(candidate, name) != 0) break;
        if (KindAt(names, *it) == RemovedKind) continue;
        if (candidate == name) {
            match = ListingMatch::Exact;
            spelled = candidate;
            kind = KindAt(names, *it);
            return;
        }
        if (match == ListingMatch::None) {
            match = ListingMatch::Other;
            spelled = candidate;
            kind = KindAt(names, *it);
        }
    }
}

}  // namespace

void KeepListingReserve() {
    if (cache.reserveGivenAway) {
        cache.reserveGivenAway = false;
        return;
    }
    if (cache.reserve < 0) cache.reserve = OpenFolder(AT_FDCWD, "/");
    // A host name has at most 255 bytes: a search without memory to spare needs no more.
    if (cache.scanned.capacity() < 255) cache.scanned.reserve(255);
}

// Times of whole seconds come from a file system that keeps no finer ones, and may be rounded
// by up to 2 s.
bool ListingSettled(const struct stat& folderStatus, const timespec& readBegan) {
    timespec latest = Before(folderStatus.st_mtim, folderStatus.st_ctim) ? folderStatus.st_ctim
                                                                         : folderStatus.st_mtim;
    if (folderStatus.st_mtim.tv_nsec == 0 && folderStatus.st_ctim.tv_nsec == 0) {
        latest.tv_sec += CoarseTimesSeconds;
    }
    return Before(latest, readBegan);
}

int FindCaselessEntry(int at, const char* path, const struct stat& folderStatus,
                      Freshness freshness, std::string_view name, ListingMatch& match,
                      std::string_view& spelled, unsigned char& kind) {
    match = ListingMatch::None;
    kind = DT_UNKNOWN;
    bool current = false;
    Listing* listing = SlotFor(folderStatus, freshness, current);
    if (!current) {
        int error = 0;
        // A listing is a help, never a need: memory refused for it is met here, with the
        // program's stop on a failed allocation held off, and the folder is scanned instead.
        const std::new_handler stop = std::set_new_handler(nullptr);
        try {
            error = ReadListing(*listing, at, path, folderStatus);
        } catch (const std::bad_alloc&) {
            std::set_new_handler(stop);
            Release(*listing);
            return ScanFolder(at, path, name, match, spelled, kind);
        }
        std::set_new_handler(stop);
        if (error != 0) return error;
        if (!listing->used) return ScanFolder(at, path, name, match, spelled, kind);
    }
    listing->lastUse = ++cache.useCount;
    MatchIn(*listing, name, match, spelled, kind);
    return 0;
}

void ForgetListing(dev_t device, ino_t inode) {
    for (Listing& slot : cache.slots) {
        if (slot.used && slot.device == device && slot.inode == inode) slot.used = false;
    }
}

void ForgetAllListings() {
    for (Listing& slot : cache.slots) slot.used = false;
}

void ListingAdded(dev_t device, ino_t inode, std::string_view name, unsigned char kind) {
    Listing* listing = KeptListing(device, inode);
    if (listing == nullptr) return;
    std::string& names = listing->names;
    const auto exact = ExactEntry(*listing, name);
    if (exact != listing->entries.end()) {
        names[*exact] = static_cast<char>(kind);
        return;
    }
    // Taken in only where the room reserved at the read holds it: memory stays as it was.
    if (name.size() > 255 || listing->entries.size() == listing->entries.capacity() ||
        names.size() + 2 + name.size() > names.capacity()) {
        listing->used = false;
        return;
    }
    const auto offset = static_cast<std::uint32_t>(names.size());
    names += static_cast<char>(kind);
    names += static_cast<char>(static_cast<unsigned char>(name.size()));
    names += name;
    // After every entry that sorts before it: those of the same folded name and lesser bytes.
    auto at = FirstFolded(*listing, name);
    while (at != listing->entries.end() && CompareFolded(NameAt(names, *at), name) == 0 &&
           NameAt(names, *at) < name) {
        ++at;
    }
    listing->entries.insert(at, offset);
}

void ListingRemoved(dev_t device, ino_t inode, std::string_view name) {
    Listing* listing = KeptListing(device, inode);
    if (listing == nullptr) return;
    const auto exact = ExactEntry(*listing, name);
    if (exact != listing->entries.end()) listing->names[*exact] = static_cast<char>(RemovedKind);
}

bool GiveUpListingReserve() {
    const bool held = cache.reserve >= 0;
    if (held) posix::SystemClose(cache.reserve);
    cache.reserve = -1;
    cache.reserveGivenAway = true;
    return held;
}

}  // namespace platform
