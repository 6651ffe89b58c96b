#include "tests/support/run_pause.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <stdexcept>

namespace testing_support {

RunPause::RunPause(const TempTree& folder) : path_(folder.Path("pause")) {
    if (mkfifo(path_.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
}

RunPause::~RunPause() {
    Release();
}

// The FIFO opens for writing, without waiting, only once the run has it open for reading.
bool RunPause::Reached() {
    const timespec step{0, 1'000'000};
    for (int tries = 0; tries < 20'000 && fd_ < 0; ++tries) {
        fd_ = open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd_ < 0) nanosleep(&step, nullptr);
    }
    return fd_ >= 0;
}

void RunPause::Release() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
}

}  // namespace testing_support
