// The raw system calls under the file services, one thin wrapper each, so that a test build
// can link failing ones in their place; the program's own build calls the system directly.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>

namespace posix {

// Each returns what the system call returns and leaves errno as it does; none retries.
int SystemOpen(const char* path, int flags, mode_t mode);
ssize_t SystemRead(int fd, void* buffer, std::size_t count);
ssize_t SystemWrite(int fd, const void* buffer, std::size_t count);
int SystemClose(int fd);
int SystemFstat(int fd, struct stat* status);

}  // namespace posix
