// The rule for a system call a signal interrupts (the break key's SIGINT among them): it is
// restarted, never failed. The one loop of it, and the one write-everything loop.
#pragma once

#include <cerrno>
#include <cstddef>

#include "platform/posix/posix_calls.h"

namespace posix {

// Calls again while the call fails with EINTR; gives what the last call gave, errno as it left.
template <typename Call>
auto RestartInterrupted(Call call) {
    auto result = call();
    while (result < 0 && errno == EINTR) result = call();
    return result;
}

using WriteCall = ssize_t (*)(int fd, const void* bytes, std::size_t count);

// Sends every byte through write, restarting interrupted and partial writes; gives up silently at
// the first failure (a closed pipe, a terminal gone away: nobody can be told). Async-signal-safe,
// so the termination signals' handler may use it too.
void WriteEveryByte(int fd, const char* bytes, std::size_t count, WriteCall write = SystemWrite);

}  // namespace posix
