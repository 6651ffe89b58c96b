// Folder listings on POSIX: a small cache of sorted folder entries for lookups without regard
// to case. Storage is reused from one listing to the next, so memory stays flat over a run.
#include "platform/posix/folder_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

namespace {

// The folders one walk passes through (root, a few directories, the current one) fit easily.
constexpr std::size_t CacheSlots = 8;

// A file system whose times carry no fraction of a second may round them to 2 s (FAT).
constexpr time_t CoarseTimesSeconds = 2;

struct Entry {
    std::uint32_t offset;  // into Listing::names
    std::uint32_t length;
};

struct Listing {
    bool used = false;
    bool settled = false;  // the folder's times lie before the read began
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{};
    timespec changed{};
    std::uint64_t lastUse = 0;
    std::string names;           // every entry's name, back to back
    std::vector<Entry> entries;  // sorted by name without case, then by bytes
};

struct ListingCache {
    std::array<Listing, CacheSlots> slots;
    std::uint64_t useCount = 0;
};

ListingCache cache;

// One descriptor held back for reading folders. With every other descriptor taken, a lookup
// in another case must still work: a missing handle would pass for a missing file, and a
// database would be passed over without a word where its open stops the run with 4.
int reserve = -1;

// Gives the reserve back once the folder read that borrowed it is over.
struct ReserveReturn {
    ~ReserveReturn() { KeepListingReserve(); }
};

int OpenFolder(const char* folderPath) {
    int fd = -1;
    do {
        fd = open(folderPath, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

unsigned char Fold(char byte) {
    const auto value = static_cast<unsigned char>(byte);
    return value >= 'a' && value <= 'z' ? static_cast<unsigned char>(value - ('a' - 'A')) : value;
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
timespec StampFloor() {
    timespec now{};
#if defined(CLOCK_REALTIME_COARSE)
    clock_gettime(CLOCK_REALTIME_COARSE, &now);
#else
    clock_gettime(CLOCK_REALTIME, &now);
    now.tv_sec -= 1;  // well behind any tick of a coarse clock
#endif
    return now;
}

std::string_view EntryName(const Listing& listing, const Entry& entry) {
    return std::string_view(listing.names).substr(entry.offset, entry.length);
}

int ReadListing(Listing& listing, const char* folderPath) {
    listing.used = false;
    const timespec readBegan = StampFloor();
    const ReserveReturn giveBack;
    int fd = OpenFolder(folderPath);
    if (fd < 0 && (errno == EMFILE || errno == ENFILE) && reserve >= 0) {
        close(reserve);
        reserve = -1;
        fd = OpenFolder(folderPath);
    }
    if (fd < 0) return errno;
    struct stat status {};
    if (fstat(fd, &status) != 0) {
        const int error = errno;
        close(fd);
        return error;
    }
    DIR* folder = fdopendir(fd);
    if (folder == nullptr) {
        const int error = errno;
        close(fd);
        return error;
    }
    listing.names.clear();
    listing.entries.clear();
    for (;;) {
        errno = 0;
        const dirent* entry = readdir(folder);
        if (entry == nullptr) {
            const int error = errno;
            closedir(folder);
            if (error != 0) return error;
            break;
        }
        const std::string_view name(entry->d_name);
        if (name == "." || name == "..") continue;
        listing.entries.push_back({static_cast<std::uint32_t>(listing.names.size()),
                                   static_cast<std::uint32_t>(name.size())});
        listing.names += name;
    }
    std::sort(listing.entries.begin(), listing.entries.end(),
              [&listing](const Entry& a, const Entry& b) {
                  const std::string_view left = EntryName(listing, a);
                  const std::string_view right = EntryName(listing, b);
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

Listing& SlotFor(const struct stat& folderStatus, bool& current) {
    Listing* oldest = &cache.slots[0];
    for (Listing& slot : cache.slots) {
        if (slot.used && slot.device == folderStatus.st_dev && slot.inode == folderStatus.st_ino) {
            current = slot.settled && SameTime(slot.modified, folderStatus.st_mtim) &&
                      SameTime(slot.changed, folderStatus.st_ctim);
            return slot;
        }
        if (!slot.used || (oldest->used && slot.lastUse < oldest->lastUse)) oldest = &slot;
    }
    current = false;
    return *oldest;
}

}  // namespace

void KeepListingReserve() {
    if (reserve < 0) reserve = OpenFolder("/");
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

namespace {

void MatchIn(const Listing& listing, std::string_view name, ListingMatch& match,
             std::string_view& spelled) {
    match = ListingMatch::None;
    const auto first =
        std::lower_bound(listing.entries.begin(), listing.entries.end(), name,
                         [&listing](const Entry& entry, std::string_view wanted) {
                             return CompareFolded(EntryName(listing, entry), wanted) < 0;
                         });
    for (auto it = first; it != listing.entries.end(); ++it) {
        const std::string_view candidate = EntryName(listing, *it);
        if (CompareFolded(candidate, name) != 0) break;
        if (candidate == name) {
            match = ListingMatch::Exact;
            spelled = candidate;
            return;
        }
        if (match == ListingMatch::None) {
            match = ListingMatch::Other;
            spelled = candidate;
        }
    }
}

}  // namespace

int FindCaselessEntry(const char* folderPath, const struct stat& folderStatus,
                      std::string_view name, ListingMatch& match, std::string_view& spelled) {
    match = ListingMatch::None;
    bool current = false;
    Listing& listing = SlotFor(folderStatus, current);
    if (!current) {
        const int error = ReadListing(listing, folderPath);
        if (error != 0) return error;
    }
    listing.lastUse = ++cache.useCount;
    MatchIn(listing, name, match, spelled);
    return 0;
}

bool FindInKeptListing(const struct stat& folderStatus, std::string_view name, ListingMatch& match,
                       std::string_view& spelled) {
    bool current = false;
    Listing& listing = SlotFor(folderStatus, current);
    if (!current) return false;
    listing.lastUse = ++cache.useCount;
    MatchIn(listing, name, match, spelled);
    return true;
}

}  // namespace platform
