// Change notices for folders on POSIX: inotify watches and the mount table's change signal,
// where the host gives them, read without waiting. Nothing here ever fails a lookup: where
// notices cannot be had, the caller checks folders by their times.
#pragma once

#include <cstdint>

namespace platform {

// A lookup begins: notices are asked for only once a run has made enough of them.
void CountLookup();

// Whether notices can be had now; opens them at first use once enough lookups were made.
bool NoticesAvailable();

// A watch on the folder at path (its last component never followed), each change to its
// entries and its own removal or rename reported; with children, also changes of its
// entries' attributes. Returns the watch, or -1: no watch (a link, a limit, another watch
// already on the same folder). The path may begin at a handle: "/proc/self/fd/N/name".
int WatchFolder(const char* path, bool children);

// Whether watch is the one on the folder open as fd (the path it was added by may have come
// to name another folder since); with entryAttributes, the watch then also reports changes of
// its entries' attributes.
bool WatchHoldsFolder(int fd, int watch, bool entryAttributes);

void RemoveWatch(int watch);

// Whether folders on the file system of fd report their changes (a local file system, not
// a network or user-space one).
bool ReportsChanges(int fd);

// What has arrived since the last call, without waiting: changed(watch, gone) for each folder
// that changed (gone: removed or renamed itself, or its watch ended). Returns false when every
// kept folder must be taken as changed: a mount was made or removed, or notices were lost.
bool TakeNotices(void (*changed)(int watch, bool gone));

// Closes the notices' descriptors for the rest of the run, so that the program's own files
// can have them.
void StopNotices();

// For tests: runs as on a host without notices (false) or as found, from the first lookup on
// (true).
void UseNoticesForTesting(bool use);

}  // namespace platform
