// Process services on POSIX: start-up signal set-up, standard output, program end.
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "platform/host_services.h"

namespace host {

namespace {

void Ignore(int signalNumber) {
    struct sigaction action {};
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    sigaction(signalNumber, &action, nullptr);
}

}  // namespace

void StartProcess() {
    // A closed pipe gives a failed write and a file-size limit a short one (EFBIG), as a full
    // disk would, instead of killing the program.
    Ignore(SIGPIPE);
    Ignore(SIGXFSZ);
}

namespace {

void WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;  // a closed pipe: the exit status still tells the number
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

}  // namespace

void WriteStandardOutput(std::string_view bytes) {
    WriteAll(1, bytes);
}

void WriteStandardError(std::string_view bytes) {
    WriteAll(2, bytes);
}

void EndProcess(std::uint8_t status) {
    CloseDisplay();
    _exit(status);  // no stdio flush: the program writes nothing through stdio
}

}  // namespace host
