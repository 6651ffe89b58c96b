// Change notices for folders on POSIX: inotify watches and the mount table's change signal,
// where the host gives them, read without waiting. Nothing here ever fails a lookup: where
// notices cannot be had, the caller checks folders by their times.
#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

// What one notice says of a watched folder.
struct Notice {
    int watch = -1;
    enum class Kind {
        Gone,     // the folder itself was removed or renamed, or its watch ended
        Added,    // the entry name was made, or renamed or moved there
        Removed,  // the entry name was removed, or renamed or moved away
        Changed,  // the entry name changed its attributes
    } kind = Kind::Gone;
    std::string_view name;  // the entry's name; empty with Gone
    bool isFolder = false;  // the entry is a folder
};

// Whether notices can be had now; opens them at first use.
bool NoticesAvailable();

// A watch on the folder at path (its last component never followed), each change to its
// entries and its own removal or rename reported. Returns the watch, or -1: no watch (a link, a
// limit, another watch already on the same folder). The path may begin at a handle:
// "/proc/self/fd/N/name".
int WatchFolder(const char* path);

// A watch on a folder above a drive's folder, by its whole path, following no link in its last
// component: each entry made, removed or renamed, and its own removal or rename.
// An existing watch on the same folder is shared and its number returned. -1: none.
int WatchAncestor(const char* path);

// Whether watch is the one on the folder open as fd (the path it was added by may have come
// to name another folder since); with entryAttributes, the watch then also reports changes of
// its entries' attributes.
bool WatchHoldsFolder(int fd, int watch, bool entryAttributes);

void RemoveWatch(int watch);

// Whether folders on the file system of fd report their changes (a local file system, not
// a network or user-space one).
bool ReportsChanges(int fd);

// What has arrived since the last call, without waiting: changed(notice) for each notice, in
// order. Returns false when every kept folder must be taken as changed: a mount was made or
// removed, or notices were lost; notices that cannot be read end for the rest of the run.
bool TakeNotices(void (*changed)(const Notice& notice));

// Closes the notices' descriptors for the rest of the run, so that the program's own files
// can have them.
void StopNotices();

// For tests: runs as on a host without notices (false) or as found (true).
void UseNoticesForTesting(bool use);

}  // namespace platform
