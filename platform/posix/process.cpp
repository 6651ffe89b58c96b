// Process services on POSIX: start-up (standard descriptors held, signals set), standard output,
// program end.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "platform/host_services.h"
#include "platform/posix/interrupted_calls.h"
#include "platform/posix/list_replace/replaced_file.h"
#include "platform/posix/posix_calls.h"
#include "platform/posix/terminal/break_signals.h"

namespace platform {

namespace {

// A standard descriptor closed at start-up (a daemon, some cron setups) would be the number
// the next open is given, and the stop line would be written into that file. Each is held on
// /dev/null; the numbers below it are open by then, so the open gives the very number missing.
// Where neither open succeeds the descriptors have run out, and no later open gets one either.
void HoldStandardDescriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (posix::SystemDescriptorFlags(fd) != -1 || errno != EBADF) continue;
        // No /dev/null (a bare chroot): a folder holds the number, and takes no write.
        if (posix::SystemOpen("/dev/null", O_RDWR | O_NOCTTY, 0) < 0) {
            posix::SystemOpen("/", O_RDONLY | O_DIRECTORY, 0);
        }
    }
}

}  // namespace

void StartProcess() {
    // Before anything else, so no file the program opens takes a standard number.
    HoldStandardDescriptors();
    // A closed pipe gives a failed write and a file-size limit a short one (EFBIG), as a full
    // disk would, instead of killing the program.
    posix::IgnoreSignal(SIGPIPE);
    posix::IgnoreSignal(SIGXFSZ);
}

void WriteStandardOutput(std::string_view bytes) {
    // A closed pipe loses the stop line: the exit status still tells the number.
    posix::WriteEveryByte(1, bytes.data(), bytes.size());
}

void WriteStandardError(std::string_view bytes) {
    posix::WriteEveryByte(2, bytes.data(), bytes.size());
}

void EndProcess(std::uint8_t status) {
    // A list not yet put in place leaves no name behind (an unnamed one goes with the process).
    posix::DropPendingNameOrTell();
    CloseDisplay();
    _exit(status);  // no stdio flush: the program writes nothing through stdio
}

}  // namespace platform
