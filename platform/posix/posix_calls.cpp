// The raw system calls under the file services, as the system gives them. A test build links
// its own definitions of these instead of this file, so nothing else may live here.
#include "platform/posix/posix_calls.h"

#include <fcntl.h>
#include <unistd.h>

namespace posix {

int SystemOpen(const char* path, int flags, mode_t mode) {
    return open(path, flags, mode);
}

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

}  // namespace posix
