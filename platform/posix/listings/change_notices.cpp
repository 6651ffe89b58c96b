// Change notices for folders on Linux: one inotify descriptor, non-blocking, and
// /proc/self/mountinfo, whose poll reports any mount made or removed in the namespace. Both
// are asked with one poll per lookup. Other hosts have none, and their folders are checked by
// their times.
#include "platform/posix/listings/change_notices.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/posix/interrupted_calls.h"
#include "platform/posix/posix_calls.h"

#if defined(__linux__)
#include <linux/magic.h>
#include <sys/inotify.h>
#include <sys/vfs.h>
#endif

namespace platform {

namespace {

enum class State { Unopened, Open, Unavailable };

// The notices' state for the whole run.
struct Notices {
    State state = State::Unopened;
    int inotify = -1;  // the watches' descriptor
    int mounts = -1;   // /proc/self/mountinfo, polled for mounts made or removed
    bool disabledForTesting = false;
};

Notices notices;

void CloseBoth() {
    if (notices.inotify >= 0) posix::SystemClose(notices.inotify);
    if (notices.mounts >= 0) posix::SystemClose(notices.mounts);
    notices.inotify = -1;
    notices.mounts = -1;
}

#if defined(__linux__)

// Entries made, removed or renamed, and the folder itself removed or renamed. No link is
// followed, and no event comes for a file unlinked while open.
constexpr std::uint32_t FolderEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                       IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_DONT_FOLLOW |
                                       IN_EXCL_UNLINK;
constexpr std::uint32_t GoneEvents = IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT;

// Every descriptor but keep closed.
void CloseAllBut(int keep) {
    if ((keep == 0 || posix::SystemCloseRange(0, static_cast<unsigned>(keep) - 1, 0) == 0) &&
        posix::SystemCloseRange(static_cast<unsigned>(keep) + 1, ~0u, 0) == 0) {
        return;
    }
    const long open = posix::SystemConfiguration(_SC_OPEN_MAX);
    for (int fd = 0; fd < (open > 0 ? open : 1024); ++fd) {
        if (fd != keep) posix::SystemClose(fd);
    }
}

// When the last descriptor of the notices closes, the kernel retires their watches and waits
// some 1 to 20 ms doing it. A second process, the keeper, holds a copy of that descriptor and
// nothing else, in /, detached from the run's terminal, with every signal as a new process has
// it, and is ended by the kernel when the run ends: the release, and its wait, are then the
// keeper's, not the run's. A fork refused leaves the wait at the run's end, as without it; so
// does a keeper the kernel would not end with the run, which goes at once rather than outlive
// it.
void HandReleaseToKeeper() {
    const pid_t run = getpid();
    if (posix::SystemFork() != 0) return;
    if (posix::SystemEndWithParent(SIGKILL) != 0) _exit(0);
    if (getppid() != run) _exit(0);  // the run ended before the request was made
    CloseAllBut(notices.inotify);
    // Detached from the terminal: its Ctrl-C and hang-up are for the run, not for the keeper.
    posix::SystemNewSession();
    if (posix::SystemChangeFolder("/") != 0) {
        // Only so that no folder is kept busy; the keeper holds no file of the run either way.
    }
    sigset_t none;
    sigemptyset(&none);
    posix::SystemSignalMask(SIG_SETMASK, &none, nullptr);
    for (int number = 1; number < NSIG; ++number) posix::SystemSignalDefault(number);
    for (;;) posix::SystemPause();
}

void Open() {
    notices.state = State::Unavailable;
    if (notices.disabledForTesting) return;
    notices.inotify = posix::SystemNoticesOpen(IN_NONBLOCK | IN_CLOEXEC);
    if (notices.inotify < 0) return;
    // Without the mount table a bind mount over a watched folder would go unseen.
    notices.mounts = posix::RestartInterrupted(
        [] { return posix::SystemOpen("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC, 0); });
    if (notices.mounts < 0) {
        CloseBoth();
        return;
    }
    notices.state = State::Open;
    HandReleaseToKeeper();
}

#endif

}  // namespace

bool NoticesAvailable() {
#if defined(__linux__)
    if (notices.state == State::Unopened) Open();
#endif
    return notices.state == State::Open;
}

#if defined(__linux__)

int WatchFolder(const char* path) {
    if (!NoticesAvailable()) return -1;
    return posix::SystemNoticeWatch(notices.inotify, path, FolderEvents | IN_MASK_CREATE);
}

int WatchAncestor(const char* path) {
    if (!NoticesAvailable()) return -1;
    // No attribute events here: asking for them makes the kernel mark every name it keeps of
    // that folder, which costs milliseconds under a crowded one (/tmp, /home), at every run.
    return posix::SystemNoticeWatch(notices.inotify, path, FolderEvents | IN_MASK_ADD);
}

bool WatchHoldsFolder(int fd, int watch, bool entryAttributes) {
    if (!NoticesAvailable()) return false;
    char path[48];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
    // The handle's own link is followed here: it leads to the very folder held. Added to a
    // watch already there, the same events change nothing, and its number comes back.
    const std::uint32_t mask = (FolderEvents & ~static_cast<std::uint32_t>(IN_DONT_FOLLOW)) |
                               (entryAttributes ? IN_ATTRIB : 0u) | IN_MASK_ADD;
    return posix::SystemNoticeWatch(notices.inotify, path, mask) == watch;
}

void RemoveWatch(int watch) {
    // A watch the host fails to remove tells only of a folder no longer kept, so its notices
    // match nothing; that folder kept again is refused a watch of its own and goes by its times.
    if (watch >= 0 && notices.inotify >= 0) posix::SystemNoticeUnwatch(notices.inotify, watch);
}

bool ReportsChanges(int fd) {
    struct statfs status {};
    if (posix::SystemFileSystemStatus(fd, &status) != 0) return false;
    switch (static_cast<unsigned long>(status.f_type)) {
        case NFS_SUPER_MAGIC:
        case SMB_SUPER_MAGIC:
        case 0xFF534D42UL:  // CIFS
        case 0xFE534D42UL:  // SMB2
        case 0x65735546UL:  // FUSE
        case 0x00C36400UL:  // Ceph
        case AFS_SUPER_MAGIC:
        case V9FS_MAGIC:
        case CODA_SUPER_MAGIC:
        case 0x6B414653UL:  // kAFS
        case 0x47504653UL:  // GPFS
        case 0x013111A8UL:  // IBRIX
        case 0x0BD00BD0UL:  // Lustre
            return false;
        default:
            return true;
    }
}

Notice::Kind KindOf(std::uint32_t mask) {
    if ((mask & (IN_CREATE | IN_MOVED_TO)) != 0) return Notice::Kind::Added;
    if ((mask & (IN_DELETE | IN_MOVED_FROM)) != 0) return Notice::Kind::Removed;
    return Notice::Kind::Changed;
}

// Notices that cannot be had may have said anything: every kept folder is taken as changed,
// and the notices end for the rest of the run, which then checks folders by their times.
namespace {
bool NoticesLost() {
    StopNotices();
    return false;
}
}  // namespace

bool TakeNotices(void (*changed)(const Notice& notice)) {
    if (notices.state != State::Open) return true;
    pollfd asked[2] = {{notices.inotify, POLLIN, 0}, {notices.mounts, POLLPRI, 0}};
    const int ready = posix::RestartInterrupted([&] { return posix::SystemPoll(asked, 2, 0); });
    if (ready < 0) return NoticesLost();
    if (ready == 0) return true;
    bool keep = (asked[1].revents & (POLLPRI | POLLERR)) == 0;
    if ((asked[0].revents & POLLIN) == 0) return keep;
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        const ssize_t got = posix::RestartInterrupted(
            [&] { return posix::SystemReadNotices(notices.inotify, buffer, sizeof buffer); });
        if (got < 0 && errno == EAGAIN) break;  // every notice read
        if (got <= 0) return NoticesLost();
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if ((event->mask & IN_Q_OVERFLOW) != 0) {
                keep = false;
            } else if (event->len != 0) {
                // The name is padded with NULs to the event's length.
                Notice notice;
                notice.watch = event->wd;
                notice.kind = KindOf(event->mask);
                notice.name = std::string_view(event->name);
                notice.isFolder = (event->mask & IN_ISDIR) != 0;
                changed(notice);
            } else if ((event->mask & GoneEvents) != 0) {
                // A folder's own events come without a name; of them only those that end it
                // matter (its own attributes change nothing kept).
                Notice notice;
                notice.watch = event->wd;
                changed(notice);
            }
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    return keep;
}

#else

int WatchFolder(const char*) {
    return -1;
}

int WatchAncestor(const char*) {
    return -1;
}

bool WatchHoldsFolder(int, int, bool) {
    return false;
}

void RemoveWatch(int) {}

bool ReportsChanges(int) {
    return false;
}

bool TakeNotices(void (*)(const Notice&)) {
    return true;
}

#endif

void StopNotices() {
    CloseBoth();
    notices.state = State::Unavailable;
}

void UseNoticesForTesting(bool use) {
    CloseBoth();
    notices.disabledForTesting = !use;
    notices.state = State::Unopened;
}

}  // namespace platform
