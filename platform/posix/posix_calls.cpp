// The raw system calls under the file services, as the system gives them. A test build links
// its own definitions of these instead of this file, so nothing else may live here.
#include "platform/posix/posix_calls.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>   // renameat
#include <cstdlib>  // realpath

#include <csignal>

#if defined(__linux__)
#include <sys/inotify.h>
#include <sys/prctl.h>
#endif

namespace posix {

// Returns what open returns, errno left as the call set it. Nothing is retried, so an interrupted
// call reaches the caller as -1 with EINTR. The mode is passed every time, but counts only when
// the flags can create a file.
int SystemOpen(const char* path, int flags, mode_t mode) {
    return open(path, flags, mode);
}

int SystemOpenAt(int at, const char* path, int flags, mode_t mode) {
    return openat(at, path, flags, mode);
}

int SystemOpenUnnamed(int folder, const char* /*forName*/, int flags, mode_t mode) {
#if defined(O_TMPFILE)
    // The file has no name in the folder and vanishes at the last close unless it is linked in
    // first, as SystemLinkAt can do. The flags must include write access, or the call fails.
    return openat(folder, ".", O_TMPFILE | flags, mode);
#else
    (void)folder;
    (void)flags;
    (void)mode;
    // The error a Linux file system without unnamed files also gives, so one check in the caller
    // covers both cases.
    errno = EOPNOTSUPP;
    return -1;
#endif
}

// May return fewer bytes than asked; 0 is the end of the file when count is not 0.
ssize_t SystemRead(int fd, void* buffer, std::size_t count) {
    return read(fd, buffer, count);
}

ssize_t SystemWrite(int fd, const void* buffer, std::size_t count) {
    return write(fd, buffer, count);
}

int SystemClose(int fd) {
    return close(fd);
}

int SystemFstat(int fd, struct stat* status) {
    return fstat(fd, status);
}

int SystemFstatAt(int at, const char* path, struct stat* status, int flags) {
    return fstatat(at, path, status, flags);
}

int SystemTruncate(int fd, off_t length) {
    return ftruncate(fd, length);
}

int SystemLock(int fd, int command, struct flock* lock) {
    return fcntl(fd, command, lock);
}

int SystemLinkAt(int fromAt, const char* from, int toAt, const char* to, int flags) {
    return linkat(fromAt, from, toAt, to, flags);
}

int SystemRenameAt(int fromAt, const char* from, int toAt, const char* to) {
    return renameat(fromAt, from, toAt, to);
}

// With a null buffer realpath allocates the result, which the caller must free. Null means
// failure, including a path that does not exist.
char* SystemRealPath(const char* path) {
    return realpath(path, nullptr);
}

// On success the stream owns fd, and SystemCloseDir closes both; on failure fd is still the
// caller's to close.
DIR* SystemOpenDir(int fd) {
    return fdopendir(fd);
}

// Null means either the end or an error, so errno must be set to 0 beforehand to tell them apart.
// The entry may be overwritten by the next read of the same stream.
dirent* SystemReadDir(DIR* folder) {
    return readdir(folder);
}

int SystemCloseDir(DIR* folder) {
    return closedir(folder);
}

int SystemAccessAt(int at, const char* path, int mode, int flags) {
    return faccessat(at, path, mode, flags);
}

// The target gets no ending NUL, and a longer one is cut at size without an error: a result equal
// to size may be incomplete.
ssize_t SystemReadLinkAt(int at, const char* path, char* target, std::size_t size) {
    return readlinkat(at, path, target, size);
}

int SystemFileSystemStatus(int fd, struct statfs* status) {
    return fstatfs(fd, status);
}

// The files' own calls.

int SystemDuplicate(int fd) {
    // Takes the lowest free descriptor from 0 up and marks it close-on-exec in the same step, so
    // no exec can slip in between. The copy shares the file offset with fd.
    return fcntl(fd, F_DUPFD_CLOEXEC, 0);
}

ssize_t SystemFileAttribute(int fd, const char* name, void* value, std::size_t size) {
    return fgetxattr(fd, name, value, size);
}

int SystemExtendedStatus(int at, const char* path, int flags, unsigned mask, struct statx* status) {
    return statx(at, path, flags, mask, status);
}

int SystemGroups(int count, gid_t* groups) {
    return getgroups(count, groups);
}

int SystemChangeMode(int fd, mode_t mode) {
    return fchmod(fd, mode);
}

int SystemChangeOwner(int fd, uid_t owner, gid_t group) {
    return fchown(fd, owner, group);
}

// Signal 0 delivers nothing and only checks the target. Failure with EPERM still means the process
// exists; ESRCH means it does not.
int SystemAskProcess(pid_t pid) {
    return kill(pid, 0);
}

int SystemUnlinkAt(int at, const char* path, int flags) {
    return unlinkat(at, path, flags);
}

int SystemUnlink(const char* path) {
    return unlink(path);
}

// The terminal's, the signals' and the process's calls.

ssize_t SystemWriteTerminal(int fd, const void* bytes, std::size_t count) {
    return write(fd, bytes, count);
}

pid_t SystemForegroundGroup(int fd) {
    return tcgetpgrp(fd);
}

int SystemGetTerminalSettings(int fd, termios* settings) {
    return tcgetattr(fd, settings);
}

int SystemSetTerminalSettings(int fd, int when, const termios* settings) {
    return tcsetattr(fd, when, settings);
}

int SystemFlushTerminal(int fd, int queue) {
    return tcflush(fd, queue);
}

int SystemTerminalWindow(int fd, winsize* window) {
    return ioctl(fd, TIOCGWINSZ, window);
}

int SystemSignalMask(int how, const sigset_t* set, sigset_t* previous) {
    return sigprocmask(how, set, previous);
}

int SystemSignalAction(int signal, const struct sigaction* action, struct sigaction* previous) {
    return sigaction(signal, action, previous);
}

int SystemRaise(int signal) {
    return raise(signal);
}

int SystemDescriptorFlags(int fd) {
    return fcntl(fd, F_GETFD);
}

// The listings', the paths' and the drives' calls.

int SystemPoll(pollfd* asked, nfds_t count, int timeout) {
    return poll(asked, count, timeout);
}

ssize_t SystemReadNotices(int notices, void* buffer, std::size_t count) {
    return read(notices, buffer, count);
}

int SystemNoticeUnwatch(int notices, int watch) {
#if defined(__linux__)
    return inotify_rm_watch(notices, watch);
#else
    (void)notices;
    (void)watch;
    errno = ENOSYS;
    return -1;
#endif
}

void SystemRewindDir(DIR* folder) {
    rewinddir(folder);
}

int SystemClockTime(clockid_t clock, timespec* now) {
    return clock_gettime(clock, now);
}

pid_t SystemFork() {
    return fork();
}

int SystemEndWithParent(int signal) {
#if defined(__linux__)
    // prctl is variadic and reads this argument as an unsigned long, hence the cast. The setting
    // is cleared in a forked child, so the child must make this call itself.
    return prctl(PR_SET_PDEATHSIG, static_cast<unsigned long>(signal));
#else
    (void)signal;
    errno = ENOSYS;
    return -1;
#endif
}

int SystemCloseRange(unsigned first, unsigned last, int flags) {
#if defined(__linux__)
    // Both ends are included: 3 and 5 cover descriptors 3, 4 and 5.
    return close_range(first, last, flags);
#else
    (void)first;
    (void)last;
    (void)flags;
    errno = ENOSYS;
    return -1;
#endif
}

long SystemConfiguration(int name) {
    // -1 with errno unchanged means no fixed limit or value, not a failure.
    return sysconf(name);
}

pid_t SystemNewSession() {
    return setsid();
}

int SystemChangeFolder(const char* path) {
    return chdir(path);
}

int SystemSignalDefault(int number) {
    // signal returns the previous handler, not a status, so only SIG_ERR becomes -1.
    return std::signal(number, SIG_DFL) == SIG_ERR ? -1 : 0;
}

int SystemPause() {
    return pause();
}

void LookupBegins(unsigned) {}

#if defined(__linux__)
int SystemNoticesOpen(int flags) {
    return inotify_init1(flags);
}

int SystemNoticeWatch(int notices, const char* path, std::uint32_t mask) {
    // Watching the same inode again returns the same watch number and replaces its mask, unless
    // the mask says to add. That number is what SystemNoticeUnwatch takes.
    return inotify_add_watch(notices, path, mask);
}
#else
int SystemNoticesOpen(int) {
    errno = ENOSYS;
    return -1;
}

int SystemNoticeWatch(int, const char*, std::uint32_t) {
    errno = ENOSYS;
    return -1;
}
#endif

}  // namespace posix
