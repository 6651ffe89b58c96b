// The raw system calls under the file services, one thin wrapper each, so that a test build
// can link failing ones in their place; the program's own build calls the system directly.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/types.h>
#include <termios.h>
#include <time.h>

#include <cstddef>
#include <cstdint>

namespace posix {

// Each returns what the system call returns and leaves errno as it does; none retries.
int SystemOpen(const char* path, int flags, mode_t mode);
int SystemOpenAt(int at, const char* path, int flags, mode_t mode);
// A new file in the folder that has no name yet (O_TMPFILE), to take forName's place once it
// is whole; -1 with EOPNOTSUPP where the host makes none. forName tells a test build the file.
int SystemOpenUnnamed(int folder, const char* forName, int flags, mode_t mode);
ssize_t SystemRead(int fd, void* buffer, std::size_t count);
ssize_t SystemWrite(int fd, const void* buffer, std::size_t count);
int SystemClose(int fd);
int SystemFstat(int fd, struct stat* status);
int SystemFstatAt(int at, const char* path, struct stat* status, int flags);
int SystemTruncate(int fd, off_t length);
// fcntl with a record-lock command (F_SETLK, F_GETLK and their open-file forms).
int SystemLock(int fd, int command, struct flock* lock);
// linkat and renameat; a test build tells the file by the name it is to have.
int SystemLinkAt(int fromAt, const char* from, int toAt, const char* to, int flags);
int SystemRenameAt(int fromAt, const char* from, int toAt, const char* to);
// realpath, the result allocated (free it); null with errno.
char* SystemRealPath(const char* path);
// fdopendir: the folder's entries to be read through fd, which it then owns; null with errno.
DIR* SystemOpenDir(int fd);
// readdir: null at the end (errno left alone) or on failure (errno set).
dirent* SystemReadDir(DIR* folder);
// inotify_init1 and inotify_add_watch; -1 with ENOSYS where the host has no change notices.
int SystemNoticesOpen(int flags);
int SystemNoticeWatch(int notices, const char* path, std::uint32_t mask);

// closedir: the folder's entries and the descriptor under them released, even when it fails.
int SystemCloseDir(DIR* folder);
// faccessat, readlinkat and fstatfs.
int SystemAccessAt(int at, const char* path, int mode, int flags);
ssize_t SystemReadLinkAt(int at, const char* path, char* target, std::size_t size);
int SystemFileSystemStatus(int fd, struct statfs* status);

// The files' own calls (the list's replace and its examination).
// fcntl's F_DUPFD_CLOEXEC: a second descriptor on what fd is open on.
int SystemDuplicate(int fd);
// fgetxattr: an extended attribute's size (value null), or -1 with ENODATA where it has none.
ssize_t SystemFileAttribute(int fd, const char* name, void* value, std::size_t size);
// statx, asked for what mask names; what the host could tell is in status->stx_mask.
int SystemExtendedStatus(int at, const char* path, int flags, unsigned mask, struct statx* status);
// getgroups: the supplementary groups of the process (count 0: how many there are).
int SystemGroups(int count, gid_t* groups);
int SystemChangeMode(int fd, mode_t mode);
int SystemChangeOwner(int fd, uid_t owner, gid_t group);
// kill with no signal: 0 while the process lives and may be signalled, else -1 (ESRCH: none).
int SystemAskProcess(pid_t pid);
// unlinkat and unlink; unlink is async-signal-safe in every build.
int SystemUnlinkAt(int at, const char* path, int flags);
int SystemUnlink(const char* path);

// The terminal's, the signals' and the process's calls.
// write(2) on the controlling terminal: the screen's bytes and the restore's, which a
// termination signal's handler sends too. A test build fails it apart from the files' writes.
ssize_t SystemWriteTerminal(int fd, const void* bytes, std::size_t count);
// tcgetpgrp: the terminal's foreground process group.
pid_t SystemForegroundGroup(int fd);
// tcgetattr and tcsetattr.
int SystemGetTerminalSettings(int fd, termios* settings);
int SystemSetTerminalSettings(int fd, int when, const termios* settings);
// tcflush: drops what the queue named holds.
int SystemFlushTerminal(int fd, int queue);
// ioctl TIOCGWINSZ: the terminal's columns and rows.
int SystemTerminalWindow(int fd, winsize* window);
// sigprocmask, sigaction and raise.
int SystemSignalMask(int how, const sigset_t* set, sigset_t* previous);
int SystemSignalAction(int signal, const struct sigaction* action, struct sigaction* previous);
int SystemRaise(int signal);
// fcntl F_GETFD: -1 with EBADF for a number no descriptor holds.
int SystemDescriptorFlags(int fd);

// The listings', the paths' and the drives' calls.
// poll, and read on the change notices' descriptor (a test build tells it from the files').
int SystemPoll(pollfd* asked, nfds_t count, int timeout);
ssize_t SystemReadNotices(int notices, void* buffer, std::size_t count);
// inotify_rm_watch; -1 with ENOSYS where the host has no change notices.
int SystemNoticeUnwatch(int notices, int watch);
// rewinddir: the folder's entries read again from the first. It tells of no failure.
void SystemRewindDir(DIR* folder);
// clock_gettime.
int SystemClockTime(clockid_t clock, timespec* now);
// fork, which makes the notices' keeper, and the keeper's own calls, async-signal-safe in a
// test build too: prctl's PR_SET_PDEATHSIG, the signal sent it when the run ends (-1 with
// ENOSYS where the host has none); close_range (ENOSYS likewise), sysconf, setsid, chdir,
// sigprocmask (SystemSignalMask, above); signal(number, SIG_DFL), 0 or -1; and pause.
pid_t SystemFork();
int SystemEndWithParent(int signal);
int SystemCloseRange(unsigned first, unsigned last, int flags);
long SystemConfiguration(int name);
pid_t SystemNewSession();
int SystemChangeFolder(const char* path);
int SystemSignalDefault(int number);
int SystemPause();

// A lookup begins, the count-th of the run; a test build may pause there.
void LookupBegins(unsigned count);

}  // namespace posix
