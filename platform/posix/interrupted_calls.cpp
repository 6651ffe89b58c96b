// The write-everything loop, on write(2) alone.
#include "platform/posix/interrupted_calls.h"

#include <unistd.h>

namespace posix {

void WriteEveryByte(int fd, const char* bytes, std::size_t count) {
    while (count > 0) {
        const ssize_t written = RestartInterrupted([&] { return write(fd, bytes, count); });
        if (written <= 0) return;
        bytes += written;
        count -= static_cast<std::size_t>(written);
    }
}

}  // namespace posix
