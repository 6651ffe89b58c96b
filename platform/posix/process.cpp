// Process services on POSIX: start-up (standard descriptors held, signals set), standard output,
// program end.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "platform/host_services.h"
#include "platform/posix/interrupted_calls.h"
#include "platform/posix/list_replace/replaced_file.h"

namespace platform {

namespace {

void Ignore(int signalNumber) {
    struct sigaction action {};
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    sigaction(signalNumber, &action, nullptr);
}

// A standard descriptor closed at start-up (a daemon, some cron setups) would be the number
// the next open is given, and the stop line would be written into that file. Each is held on
// /dev/null; lower numbers are taken first, so the open gives the very number missing.
void HoldStandardDescriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        int held = open("/dev/null", O_RDWR | O_NOCTTY);
        // No /dev/null (a bare chroot): a folder holds the number, and takes no write.
        if (held < 0) held = open("/", O_RDONLY | O_DIRECTORY);
        if (held > fd) {
            dup2(held, fd);
            close(held);
        }
    }
}

}  // namespace

void StartProcess() {
    // Before anything else, so no file the program opens takes a standard number.
    HoldStandardDescriptors();
    // A closed pipe gives a failed write and a file-size limit a short one (EFBIG), as a full
    // disk would, instead of killing the program.
    Ignore(SIGPIPE);
    Ignore(SIGXFSZ);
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
