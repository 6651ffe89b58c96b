// The file services' system calls for zorbu_faulty: one chosen call on one chosen file fails
// with a chosen host error, as a failing disk would; every other call goes to the system.
//
//   ZORBU_FAULT=service:suffix:when:error
//
// service: open, read, write, close or fstat. suffix: the end of the host path (as opened) of
// the file that fails. when: for read and write the byte offset of the bad spot: the call
// that reaches it transfers the bytes before it (a short count, as a kernel does when an error
// follows data) and the call that starts there fails; for open, close and fstat, the count of
// that call on that file, from 1. error: an errno name (EIO, EROFS, ...) or number. The fault
// strikes once: a call that the program restarts (EINTR) then succeeds. A close that fails
// still releases the descriptor, as close(2) does.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/posix/posix_calls.h"

namespace {

enum class Service { None, Open, Read, Write, Close, Fstat };

struct Fault {
    bool loaded = false;
    Service service = Service::None;
    std::string suffix;
    long long when = 0;
    int error = 0;
    bool struck = false;
    long long calls = 0;  // open, close or fstat calls on the file so far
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
    Misused("names an unknown service");
}

const Fault& Loaded() {
    if (fault.loaded) return fault;
    fault.loaded = true;
    const char* value = std::getenv("ZORBU_FAULT");
    if (value == nullptr || *value == '\0') return fault;
    std::string_view text(value);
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
    fault.error = ParseError(parts[3]);
    return fault;
}

bool IsChosenPath(const char* path) {
    const std::string_view name(path);
    const std::string& suffix = Loaded().suffix;
    return Loaded().service != Service::None && name.size() >= suffix.size() &&
           name.substr(name.size() - suffix.size()) == suffix;
}

bool IsTracked(int fd) {
    return fd >= 0 && fd < TrackedLimit && tracked[fd];
}

// The nth call of the chosen service on the chosen file.
bool CountedCallStrikes(Service service, bool onChosenFile) {
    if (fault.struck || !onChosenFile || Loaded().service != service) return false;
    if (++fault.calls != fault.when) return false;
    fault.struck = true;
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

}  // namespace

namespace posix {

int SystemOpen(const char* path, int flags, mode_t mode) {
    const bool chosen = IsChosenPath(path);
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

ssize_t SystemWrite(int fd, const void* buffer, std::size_t count) {
    bool strike = false;
    const std::size_t allowed = BytesBeforeBadSpot(Service::Write, fd, count, strike);
    if (strike) {
        errno = fault.error;
        return -1;
    }
    return write(fd, buffer, allowed);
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

int SystemFstat(int fd, struct stat* status) {
    if (CountedCallStrikes(Service::Fstat, IsTracked(fd))) {
        errno = fault.error;
        return -1;
    }
    return fstat(fd, status);
}

}  // namespace posix
