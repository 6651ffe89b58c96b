// The write-everything loop, on one write call alone.
#include "platform/posix/interrupted_calls.h"

namespace posix {

void WriteEveryByte(int fd, const char* bytes, std::size_t count, WriteCall write) {
    while (count > 0) {
        const ssize_t written = RestartInterrupted([&] { return write(fd, bytes, count); });
        if (written <= 0) return;
        bytes += written;
        count -= static_cast<std::size_t>(written);
    }
}

}  // namespace posix
