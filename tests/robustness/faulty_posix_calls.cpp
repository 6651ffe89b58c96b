// The file services' system calls for zorbu_faulty: one chosen call on one chosen file fails
// with a chosen host error, as a failing disk would; every other call goes to the system.
//
//   ZORBU_FAULT=service:suffix:when:error
//
// service: open, read, write, close or fstat on a file; the lookup's own calls: openat (a
// folder opened for reading), openpath (a handle that only names a file or folder: O_PATH),
// fstatat,
// readdir (the entries of a folder), fdopendir (a folder's open handle made ready to be read),
// inotify_init and inotify_add_watch; ftruncate; lock (fcntl's record locks); realpath; linkat (by
// the folder the new name is made in) and renameat (by the name the file is to have); closedir
// (which releases the folder all the same), faccessat, readlinkat and fstatfs; dup (of a
// folder's handle), fgetxattr, statx, fchmod and fchown (of the new list), getgroups and
// askprocess (kill's test of a process: any suffix), unlink (unlink and unlinkat, by the
// folder the name is removed from). suffix: the
// end of the host path of the file or folder that fails (a handle's path as the host tells it; any
// path for inotify_init). when: for read and write the byte offset of the bad spot: the call that
// reaches it transfers the bytes before it (a short count, as a kernel does when an error follows
// data) and the call that starts there fails; for the others, the count of that call on that file,
// from 1, and with a '+' after it every later one too. error: an errno name (EIO, EROFS, ...) or
// number. Without '+' the fault strikes once: a call that the program restarts (EINTR) then
// succeeds. A close that fails still releases the descriptor, as close(2) does. ",without-notices"
// after the fault runs as on a host without change notices, where the walk asks each name's status.
// The file made to take a name's place with no name of its own yet stands for that name.
//
// The terminal's and the signals' calls: terminal_write (the screen's bytes and the restore's),
// tcgetpgrp, tcgetattr, tcsetattr, tcflush, ioctl (the window size) and sigaction, each told by
// its count alone, whatever the suffix (the terminal's open and close are open and close, by
// /dev/tty).
//
// The listings' and the notices' services: poll, inotify_read (the notices' read) and
// inotify_rm_watch, clock_gettime and fork, with any suffix; rewinddir by its folder (a rewind
// that strikes leaves the entries where they were, as one the system fails says nothing); and
// the keeper's prctl (its end with the run's) and close_range, counted in the keeper alone.
//
//   ZORBU_PAUSE=fifo  [ZORBU_PAUSE_AT=open:suffix]
//
// After the first block handed to the host (FREEDL.TXT's first write), or with ZORBU_PAUSE_AT
// before the first open of a file whose host path ends in suffix, the run waits on the FIFO:
// its open returns once a test opens the FIFO for writing, and the run goes on when the test
// writes a byte or closes it. A test acts on the run at that moment (a signal, a second run
// beside it) without timing anything.
//
// Beside the fault, for tests of what happens while a run goes on:
//   ZORBU_PAUSE_AT_LOOKUP=N,M,... the run stops itself (SIGSTOP) as its Nth (Mth, ...) lookup
//                                 begins, before it takes any notice
//   ZORBU_COUNT_READS=suffix:file each time a folder whose path ends so is opened to be read
//                                 (for a listing or a scan), file is rewritten with the count
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/posix/posix_calls.h"

namespace {

enum class Service {
    None,
    Open,
    Read,
    Write,
    Close,
    Fstat,
    OpenAt,
    OpenPath,
    FstatAt,
    ReadDir,
    NoticesOpen,
    NoticeWatch,
    Truncate,
    Lock,
    RealPath,
    OpenDir,
    LinkAt,
    RenameAt,
    CloseDir,
    AccessAt,
    ReadLinkAt,
    FileSystemStatus,

    // The files' own calls.
    Duplicate,
    FileAttribute,
    ExtendedStatus,
    Groups,
    ChangeMode,
    ChangeOwner,
    AskProcess,
    Unlink,

    // The terminal's, the signals' and the process's calls.
    TerminalWrite,
    ForegroundGroup,
    GetTerminalSettings,
    SetTerminalSettings,
    FlushTerminal,
    TerminalWindow,
    SignalAction,

    // The listings', the paths' and the drives' calls.
    Poll,
    ReadNotices,
    NoticeUnwatch,
    RewindDir,
    ClockTime,
    Fork,
    EndWithParent,
    CloseRange,
};

struct Fault {
    bool loaded = false;
    Service service = Service::None;
    std::string suffix;
    long long when = 0;
    int error = 0;
    bool struck = false;
    bool lasting = false;         // every call from the counted one on fails
    bool withoutNotices = false;  // as on a host that gives no change notices
    long long calls = 0;          // open, close or fstat calls on the file so far
};

Fault fault;

// Descriptors open on the chosen file.
constexpr int TrackedLimit = 4096;
bool tracked[TrackedLimit] = {};

struct ErrorName {
    const char* name;
    int value;
};

constexpr ErrorName ErrorNames[] = {
    {"EIO", EIO},
    {"ENOMEM", ENOMEM},
    {"EROFS", EROFS},
    {"EMFILE", EMFILE},
    {"ENFILE", ENFILE},
    {"ENOSPC", ENOSPC},
    {"EDQUOT", EDQUOT},
    {"EFBIG", EFBIG},
    {"EINTR", EINTR},
    {"EACCES", EACCES},
    {"EPERM", EPERM},
    {"ENXIO", ENXIO},
    {"ENODEV", ENODEV},
    {"EBUSY", EBUSY},
    {"ENOENT", ENOENT},
    {"ELOOP", ELOOP},
    {"ENOTDIR", ENOTDIR},
    {"EISDIR", EISDIR},
    {"ESTALE", ESTALE},
    {"ETXTBSY", ETXTBSY},
    {"EOVERFLOW", EOVERFLOW},
    {"EINVAL", EINVAL},
    {"EOPNOTSUPP", EOPNOTSUPP},
    {"ENOSYS", ENOSYS},
    {"ENOLCK", ENOLCK},
#ifdef ENOMEDIUM
    {"ENOMEDIUM", ENOMEDIUM},
#endif
};

[[noreturn]] void Misused(const char* what) {
    std::fprintf(stderr, "zorbu_faulty: ZORBU_FAULT %s\n", what);
    std::abort();
}

int ParseError(std::string_view text) {
    for (const ErrorName& entry : ErrorNames) {
        if (text == entry.name) return entry.value;
    }
    const int number = std::atoi(std::string(text).c_str());
    if (number <= 0) Misused("names an unknown error");
    return number;
}

Service ParseService(std::string_view text) {
    if (text == "open") return Service::Open;
    if (text == "read") return Service::Read;
    if (text == "write") return Service::Write;
    if (text == "close") return Service::Close;
    if (text == "fstat") return Service::Fstat;
    if (text == "openat") return Service::OpenAt;
    if (text == "openpath") return Service::OpenPath;
    if (text == "fstatat") return Service::FstatAt;
    if (text == "readdir") return Service::ReadDir;
    if (text == "inotify_init") return Service::NoticesOpen;
    if (text == "inotify_add_watch") return Service::NoticeWatch;
    if (text == "ftruncate") return Service::Truncate;
    if (text == "fdopendir") return Service::OpenDir;
    if (text == "lock") return Service::Lock;
    if (text == "realpath") return Service::RealPath;
    if (text == "linkat") return Service::LinkAt;
    if (text == "renameat") return Service::RenameAt;
    if (text == "closedir") return Service::CloseDir;
    if (text == "faccessat") return Service::AccessAt;
    if (text == "readlinkat") return Service::ReadLinkAt;
    if (text == "fstatfs") return Service::FileSystemStatus;

    // The files' own calls.
    if (text == "dup") return Service::Duplicate;
    if (text == "fgetxattr") return Service::FileAttribute;
    if (text == "statx") return Service::ExtendedStatus;
    if (text == "getgroups") return Service::Groups;
    if (text == "fchmod") return Service::ChangeMode;
    if (text == "fchown") return Service::ChangeOwner;
    if (text == "askprocess") return Service::AskProcess;
    if (text == "unlink") return Service::Unlink;

    // The terminal's, the signals' and the process's calls.
    if (text == "terminal_write") return Service::TerminalWrite;
    if (text == "tcgetpgrp") return Service::ForegroundGroup;
    if (text == "tcgetattr") return Service::GetTerminalSettings;
    if (text == "tcsetattr") return Service::SetTerminalSettings;
    if (text == "tcflush") return Service::FlushTerminal;
    if (text == "ioctl") return Service::TerminalWindow;
    if (text == "sigaction") return Service::SignalAction;

    // The listings', the paths' and the drives' calls.
    if (text == "poll") return Service::Poll;
    if (text == "inotify_read") return Service::ReadNotices;
    if (text == "inotify_rm_watch") return Service::NoticeUnwatch;
    if (text == "rewinddir") return Service::RewindDir;
    if (text == "clock_gettime") return Service::ClockTime;
    if (text == "fork") return Service::Fork;
    if (text == "prctl") return Service::EndWithParent;
    if (text == "close_range") return Service::CloseRange;
    Misused("names an unknown service");
}

const Fault& Loaded() {
    if (fault.loaded) return fault;
    fault.loaded = true;
    const char* value = std::getenv("ZORBU_FAULT");
    if (value == nullptr || *value == '\0') return fault;
    std::string_view text(value);
    constexpr std::string_view WithoutNotices = ",without-notices";
    if (text.size() > WithoutNotices.size() &&
        text.substr(text.size() - WithoutNotices.size()) == WithoutNotices) {
        fault.withoutNotices = true;
        text.remove_suffix(WithoutNotices.size());
    }
    std::string_view parts[4];
    for (int i = 0; i < 3; ++i) {
        const std::size_t colon = text.find(':');
        if (colon == std::string_view::npos) Misused("needs service:suffix:when:error");
        parts[i] = text.substr(0, colon);
        text.remove_prefix(colon + 1);
    }
    parts[3] = text;
    fault.service = ParseService(parts[0]);
    fault.suffix = parts[1];
    fault.when = std::atoll(std::string(parts[2]).c_str());
    fault.lasting = !parts[2].empty() && parts[2].back() == '+';
    fault.error = ParseError(parts[3]);
    return fault;
}

bool IsChosenPath(std::string_view name) {
    const std::string& suffix = Loaded().suffix;
    return Loaded().service != Service::None && name.size() >= suffix.size() &&
           name.substr(name.size() - suffix.size()) == suffix;
}

bool IsTracked(int fd) {
    return fd >= 0 && fd < TrackedLimit && tracked[fd];
}

// The nth call of the chosen service on the chosen file (and each later one, when lasting).
bool CountedCallStrikes(Service service, bool onChosenFile) {
    if (!onChosenFile || Loaded().service != service) return false;
    if (fault.struck) return fault.lasting;
    if (++fault.calls != fault.when) return false;
    fault.struck = true;
    return true;
}

// The host path a descriptor stands for, as the host tells it.
std::string PathOf(int fd) {
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[PATH_MAX];
    const ssize_t length = readlink(link, target, sizeof target - 1);
    return length < 0 ? std::string() : std::string(target, static_cast<std::size_t>(length));
}

// The path opened: a reopen through /proc stands for the file it reopens, a name under a
// handle for the handle's path and that name.
std::string FullPath(int at, const char* path) {
    const std::string_view name(path);
    constexpr std::string_view Reopen = "/proc/self/fd/";
    if (name.substr(0, Reopen.size()) == Reopen) {
        return PathOf(std::atoi(std::string(name.substr(Reopen.size())).c_str()));
    }
    if (!name.empty() && name.front() == '/') return std::string(name);
    std::string folder;
    if (at == AT_FDCWD) {
        char working[PATH_MAX];
        folder = getcwd(working, sizeof working) != nullptr ? working : "";
    } else {
        folder = PathOf(at);
    }
    const std::string full = name == "." ? folder : folder + "/" + std::string(name);
    // A reopen through a handle on /proc/self/fd names the file by its descriptor.
    constexpr std::string_view Proc = "/proc/";
    if (full.substr(0, Proc.size()) == Proc) {
        char target[PATH_MAX];
        const ssize_t length = readlink(full.c_str(), target, sizeof target - 1);
        if (length > 0) return std::string(target, static_cast<std::size_t>(length));
    }
    return full;
}

bool Strikes(Service service, bool onChosenFile) {
    if (!CountedCallStrikes(service, onChosenFile)) return false;
    errno = fault.error;
    return true;
}

// How many of count bytes from the descriptor's position may pass before the bad spot:
// count when the transfer does not reach it, 0 when it starts there (the call fails).
std::size_t BytesBeforeBadSpot(Service service, int fd, std::size_t count, bool& strike) {
    strike = false;
    if (fault.struck || !IsTracked(fd) || Loaded().service != service) return count;
    const off_t position = lseek(fd, 0, SEEK_CUR);
    if (position < 0) return count;
    const long long start = position;
    if (fault.when < start || fault.when >= start + static_cast<long long>(count)) return count;
    if (fault.when > start) return static_cast<std::size_t>(fault.when - start);
    fault.struck = true;
    strike = true;
    return 0;
}

// Folders opened to be read whose path ends with the suffix ZORBU_COUNT_READS names, counted
// into its file, rewritten whole each time (the run may end without running exit handlers).
void CountFolderRead(int fd) {
    static const std::string setting = [] {
        const char* value = std::getenv("ZORBU_COUNT_READS");
        return std::string(value == nullptr ? "" : value);
    }();
    static long reads = 0;
    const std::size_t colon = setting.find(':');
    if (colon == std::string::npos) return;
    const std::string path = PathOf(fd);
    const std::string_view suffix = std::string_view(setting).substr(0, colon);
    if (path.size() < suffix.size() ||
        path.compare(path.size() - suffix.size(), suffix.size(), suffix) != 0)
        return;
    const std::string count = std::to_string(++reads) + "\n";
    const int out =
        open(setting.c_str() + colon + 1, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) return;
    if (write(out, count.data(), count.size()) < 0) {
        // A test reads the count; a failed write shows there as a missing one.
    }
    close(out);
}

}  // namespace

namespace posix {

int SystemOpen(const char* path, int flags, mode_t mode) {
    const bool chosen = Loaded().service != Service::None && IsChosenPath(FullPath(AT_FDCWD, path));
    if (CountedCallStrikes(Service::Open, chosen)) {
        errno = fault.error;
        return -1;
    }
    const int fd = open(path, flags, mode);
    if (fd >= 0 && fd < TrackedLimit) tracked[fd] = chosen;
    return fd;
}

ssize_t SystemRead(int fd, void* buffer, std::size_t count) {
    bool strike = false;
    const std::size_t allowed = BytesBeforeBadSpot(Service::Read, fd, count, strike);
    if (strike) {
        errno = fault.error;
        return -1;
    }
    return read(fd, buffer, allowed);
}

// The pause after the first block; calls interrupted by a signal are taken again, as the
// program takes its own.
// Where the run pauses: "" after the first write, else before the first open of a file whose
// host path ends in this.
std::string_view PauseBeforeOpenOf() {
    const char* at = std::getenv("ZORBU_PAUSE_AT");
    constexpr std::string_view Open = "open:";
    if (at == nullptr || std::string_view(at).substr(0, Open.size()) != Open) return {};
    return std::string_view(at).substr(Open.size());
}

void PauseOnce() {
    static bool paused = false;
    const char* fifo = std::getenv("ZORBU_PAUSE");
    if (paused || fifo == nullptr || *fifo == '\0') return;
    paused = true;
    int fd = -1;
    do {
        fd = open(fifo, O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        std::fprintf(stderr, "zorbu_faulty: ZORBU_PAUSE names no FIFO\n");
        std::abort();
    }
    char byte = 0;
    while (read(fd, &byte, 1) < 0 && errno == EINTR) {
    }
    close(fd);
}

ssize_t SystemWrite(int fd, const void* buffer, std::size_t count) {
    bool strike = false;
    const std::size_t allowed = BytesBeforeBadSpot(Service::Write, fd, count, strike);
    if (strike) {
        errno = fault.error;
        return -1;
    }
    const ssize_t written = write(fd, buffer, allowed);
    const int error = errno;
    // The list's first block, not a line on standard output or error.
    if (written > 0 && fd > STDERR_FILENO && PauseBeforeOpenOf().empty()) PauseOnce();
    errno = error;
    return written;
}

int SystemClose(int fd) {
    const bool strike = CountedCallStrikes(Service::Close, IsTracked(fd));
    if (fd >= 0 && fd < TrackedLimit) tracked[fd] = false;
    const int result = close(fd);
    if (strike) {
        errno = fault.error;
        return -1;
    }
    return result;
}

int SystemOpenUnnamed(int folder, const char* forName, int flags, mode_t mode) {
    const bool chosen =
        Loaded().service != Service::None && IsChosenPath(FullPath(folder, forName));
    if (Strikes(Service::Open, chosen)) return -1;
    const int fd = openat(folder, ".", O_TMPFILE | flags, mode);
    if (fd >= 0 && fd < TrackedLimit) tracked[fd] = chosen;
    return fd;
}

int SystemOpenAt(int at, const char* path, int flags, mode_t mode) {
    const std::string_view pauseBefore = PauseBeforeOpenOf();
    if (!pauseBefore.empty()) {
        const std::string full = FullPath(at, path);
        if (full.size() >= pauseBefore.size() &&
            full.compare(full.size() - pauseBefore.size(), pauseBefore.size(), pauseBefore) == 0) {
            PauseOnce();
        }
    }
    const bool chosen = Loaded().service != Service::None && IsChosenPath(FullPath(at, path));
    // A handle that only names a file or folder is its own service; a folder's read is the
    // lookup's; any other open, the file's.
    Service service = Service::Open;
    if ((flags & O_PATH) != 0) {
        service = Service::OpenPath;
    } else if ((flags & O_DIRECTORY) != 0) {
        service = Service::OpenAt;
    }
    if (Strikes(service, chosen)) return -1;
    const int fd = openat(at, path, flags, mode);
    if (fd >= 0 && (flags & (O_DIRECTORY | O_PATH)) == O_DIRECTORY) CountFolderRead(fd);
    if (fd >= 0 && fd < TrackedLimit) tracked[fd] = chosen;
    return fd;
}

int SystemFstatAt(int at, const char* path, struct stat* status, int flags) {
    const bool chosen = Loaded().service == Service::FstatAt && IsChosenPath(FullPath(at, path));
    if (Strikes(Service::FstatAt, chosen)) return -1;
    return fstatat(at, path, status, flags);
}

dirent* SystemReadDir(DIR* folder) {
    const bool chosen = Loaded().service == Service::ReadDir && IsChosenPath(PathOf(dirfd(folder)));
    if (Strikes(Service::ReadDir, chosen)) return nullptr;
    return readdir(folder);
}

void LookupBegins(unsigned count) {
    static const std::string pauses = [] {
        const char* value = std::getenv("ZORBU_PAUSE_AT_LOOKUP");
        return "," + std::string(value == nullptr ? "" : value) + ",";
    }();
    if (pauses.find("," + std::to_string(count) + ",") != std::string::npos) raise(SIGSTOP);
}

int SystemNoticesOpen(int flags) {
    if (Loaded().withoutNotices) {
        errno = ENOSYS;
        return -1;
    }
    if (Strikes(Service::NoticesOpen, true)) return -1;
    return inotify_init1(flags);
}

int SystemNoticeWatch(int notices, const char* path, std::uint32_t mask) {
    const bool chosen = Loaded().service == Service::NoticeWatch && IsChosenPath(path);
    if (Strikes(Service::NoticeWatch, chosen)) return -1;
    return inotify_add_watch(notices, path, mask);
}

int SystemFstat(int fd, struct stat* status) {
    if (CountedCallStrikes(Service::Fstat, IsTracked(fd))) {
        errno = fault.error;
        return -1;
    }
    return fstat(fd, status);
}

int SystemTruncate(int fd, off_t length) {
    if (Strikes(Service::Truncate,
                Loaded().service == Service::Truncate && IsChosenPath(PathOf(fd))))
        return -1;
    return ftruncate(fd, length);
}

int SystemLock(int fd, int command, struct flock* lock) {
    if (Strikes(Service::Lock, Loaded().service == Service::Lock && IsChosenPath(PathOf(fd))))
        return -1;
    return fcntl(fd, command, lock);
}

char* SystemRealPath(const char* path) {
    const bool chosen =
        Loaded().service == Service::RealPath && IsChosenPath(FullPath(AT_FDCWD, path));
    if (Strikes(Service::RealPath, chosen)) return nullptr;
    return realpath(path, nullptr);
}

DIR* SystemOpenDir(int fd) {
    if (Strikes(Service::OpenDir, Loaded().service == Service::OpenDir && IsChosenPath(PathOf(fd))))
        return nullptr;
    return fdopendir(fd);
}

int SystemLinkAt(int fromAt, const char* from, int toAt, const char* to, int flags) {
    const bool chosen = Loaded().service == Service::LinkAt && IsChosenPath(FullPath(toAt, "."));
    if (Strikes(Service::LinkAt, chosen)) return -1;
    return linkat(fromAt, from, toAt, to, flags);
}

int SystemRenameAt(int fromAt, const char* from, int toAt, const char* to) {
    const bool chosen = Loaded().service == Service::RenameAt && IsChosenPath(FullPath(toAt, to));
    if (Strikes(Service::RenameAt, chosen)) return -1;
    return renameat(fromAt, from, toAt, to);
}

int SystemCloseDir(DIR* folder) {
    const bool chosen =
        Loaded().service == Service::CloseDir && IsChosenPath(PathOf(dirfd(folder)));
    const bool strike = CountedCallStrikes(Service::CloseDir, chosen);
    const int result = closedir(folder);
    if (strike) {
        errno = fault.error;
        return -1;
    }
    return result;
}

int SystemAccessAt(int at, const char* path, int mode, int flags) {
    const bool chosen = Loaded().service == Service::AccessAt && IsChosenPath(FullPath(at, path));
    if (Strikes(Service::AccessAt, chosen)) return -1;
    return faccessat(at, path, mode, flags);
}

ssize_t SystemReadLinkAt(int at, const char* path, char* target, std::size_t size) {
    const bool chosen = Loaded().service == Service::ReadLinkAt && IsChosenPath(FullPath(at, path));
    if (Strikes(Service::ReadLinkAt, chosen)) return -1;
    return readlinkat(at, path, target, size);
}

int SystemFileSystemStatus(int fd, struct statfs* status) {
    const bool chosen = Loaded().service == Service::FileSystemStatus && IsChosenPath(PathOf(fd));
    if (Strikes(Service::FileSystemStatus, chosen)) return -1;
    return fstatfs(fd, status);
}

// The files' own calls.

int SystemDuplicate(int fd) {
    if (Strikes(Service::Duplicate,
                Loaded().service == Service::Duplicate && IsChosenPath(PathOf(fd))))
        return -1;
    return fcntl(fd, F_DUPFD_CLOEXEC, 0);
}

ssize_t SystemFileAttribute(int fd, const char* name, void* value, std::size_t size) {
    const bool chosen = Loaded().service == Service::FileAttribute && IsChosenPath(PathOf(fd));
    if (Strikes(Service::FileAttribute, chosen)) return -1;
    return fgetxattr(fd, name, value, size);
}

int SystemExtendedStatus(int at, const char* path, int flags, unsigned mask, struct statx* status) {
    const bool chosen = Loaded().service == Service::ExtendedStatus &&
                        IsChosenPath(*path == '\0' ? PathOf(at) : FullPath(at, path));
    if (Strikes(Service::ExtendedStatus, chosen)) return -1;
    return statx(at, path, flags, mask, status);
}

int SystemGroups(int count, gid_t* groups) {
    if (Strikes(Service::Groups, true)) return -1;
    return getgroups(count, groups);
}

int SystemChangeMode(int fd, mode_t mode) {
    if (CountedCallStrikes(Service::ChangeMode, IsTracked(fd))) {
        errno = fault.error;
        return -1;
    }
    return fchmod(fd, mode);
}

int SystemChangeOwner(int fd, uid_t owner, gid_t group) {
    if (CountedCallStrikes(Service::ChangeOwner, IsTracked(fd))) {
        errno = fault.error;
        return -1;
    }
    return fchown(fd, owner, group);
}

int SystemAskProcess(pid_t pid) {
    if (Strikes(Service::AskProcess, true)) return -1;
    return kill(pid, 0);
}

// unlink and unlinkat are told by the folder the name is removed from. unlink is called from
// the ending signals' handler too: it looks at the loaded fault alone and allocates nothing.
int SystemUnlinkAt(int at, const char* path, int flags) {
    const bool chosen = Loaded().service == Service::Unlink && IsChosenPath(FullPath(at, "."));
    if (Strikes(Service::Unlink, chosen)) return -1;
    return unlinkat(at, path, flags);
}

int SystemUnlink(const char* path) {
    const char* slash = std::strrchr(path, '/');
    const bool chosen =
        fault.loaded && fault.service == Service::Unlink && slash != nullptr &&
        IsChosenPath(std::string_view(path, static_cast<std::size_t>(slash - path)));
    if (Strikes(Service::Unlink, chosen)) return -1;
    return unlink(path);
}

// The terminal's, the signals' and the process's calls.

namespace {

// Told by the count alone: the terminal has one descriptor and a signal no file. Some run in a
// termination signal's handler, so nothing here allocates; the fault is read by the first
// signal call, at start-up, before any handler is set.
bool TerminalCallStrikes(Service service) {
    return Strikes(service, Loaded().service == service);
}

}  // namespace

ssize_t SystemWriteTerminal(int fd, const void* bytes, std::size_t count) {
    if (TerminalCallStrikes(Service::TerminalWrite)) return -1;
    return write(fd, bytes, count);
}

pid_t SystemForegroundGroup(int fd) {
    if (TerminalCallStrikes(Service::ForegroundGroup)) return -1;
    return tcgetpgrp(fd);
}

int SystemGetTerminalSettings(int fd, termios* settings) {
    if (TerminalCallStrikes(Service::GetTerminalSettings)) return -1;
    return tcgetattr(fd, settings);
}

int SystemSetTerminalSettings(int fd, int when, const termios* settings) {
    if (TerminalCallStrikes(Service::SetTerminalSettings)) return -1;
    return tcsetattr(fd, when, settings);
}

int SystemFlushTerminal(int fd, int queue) {
    if (TerminalCallStrikes(Service::FlushTerminal)) return -1;
    return tcflush(fd, queue);
}

int SystemTerminalWindow(int fd, winsize* window) {
    if (TerminalCallStrikes(Service::TerminalWindow)) return -1;
    return ioctl(fd, TIOCGWINSZ, window);
}

// Given valid arguments these cannot fail, so they have no fault of their own.
int SystemSignalMask(int how, const sigset_t* set, sigset_t* previous) {
    return sigprocmask(how, set, previous);
}

int SystemRaise(int signal) {
    return raise(signal);
}

int SystemDescriptorFlags(int fd) {
    return fcntl(fd, F_GETFD);
}

int SystemSignalAction(int signal, const struct sigaction* action, struct sigaction* previous) {
    if (TerminalCallStrikes(Service::SignalAction)) return -1;
    return sigaction(signal, action, previous);
}

// The listings', the paths' and the drives' calls.

int SystemPoll(pollfd* asked, nfds_t count, int timeout) {
    if (Strikes(Service::Poll, true)) return -1;
    return poll(asked, count, timeout);
}

ssize_t SystemReadNotices(int notices, void* buffer, std::size_t count) {
    if (Strikes(Service::ReadNotices, true)) return -1;
    return read(notices, buffer, count);
}

int SystemNoticeUnwatch(int notices, int watch) {
    if (Strikes(Service::NoticeUnwatch, true)) return -1;
    return inotify_rm_watch(notices, watch);
}

// A rewind that fails leaves the entries where they were, as the system tells of none.
void SystemRewindDir(DIR* folder) {
    const bool chosen =
        Loaded().service == Service::RewindDir && IsChosenPath(PathOf(dirfd(folder)));
    if (CountedCallStrikes(Service::RewindDir, chosen)) return;
    rewinddir(folder);
}

int SystemClockTime(clockid_t clock, timespec* now) {
    if (Strikes(Service::ClockTime, true)) return -1;
    return clock_gettime(clock, now);
}

pid_t SystemFork() {
    if (Strikes(Service::Fork, true)) return -1;
    return fork();
}

// The keeper's calls, made in the forked child: the fault, loaded before the fork, is matched
// by its service alone, with no allocation.
namespace {
bool KeeperStrikes(Service service) {
    if (!fault.loaded || fault.service != service) return false;
    if (!fault.struck) {
        if (++fault.calls != fault.when) return false;
        fault.struck = true;
    } else if (!fault.lasting) {
        return false;
    }
    errno = fault.error;
    return true;
}
}  // namespace

int SystemEndWithParent(int signal) {
    if (KeeperStrikes(Service::EndWithParent)) return -1;
    return prctl(PR_SET_PDEATHSIG, static_cast<unsigned long>(signal));
}

int SystemCloseRange(unsigned first, unsigned last, int flags) {
    if (KeeperStrikes(Service::CloseRange)) return -1;
    return close_range(first, last, flags);
}

long SystemConfiguration(int name) {
    return sysconf(name);
}

pid_t SystemNewSession() {
    return setsid();
}

int SystemChangeFolder(const char* path) {
    return chdir(path);
}

int SystemSignalDefault(int number) {
    return signal(number, SIG_DFL) == SIG_ERR ? -1 : 0;
}

int SystemPause() {
    return pause();
}

}  // namespace posix
