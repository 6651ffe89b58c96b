// run_timed [--headless] [--left-behind] [--output FILE] [--result FILE] -- PROGRAM [ARGS...]:
// runs one program and reports its wall time, CPU times and peak resident memory.
//
// The result is one line, "wall_seconds user_seconds system_seconds peak_rss_kib status", on
// standard output or in FILE; with --left-behind, a sixth field: how long after the program's own
// end the last process it left behind ended, in seconds (0 when it left none). --headless runs the
// program the way cron does: in a new session with no controlling terminal, standard input from
// /dev/null and standard output to /dev/null (or to the --output FILE). The exit status is the
// program's.
//
// The peak memory comes from the child's own resource usage. The kernel counts the memory of
// the process before its exec as well, so this harness keeps its own footprint small (no
// streams, and it is linked statically where the build allows it).
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

double Seconds(const timeval& time) {
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

double Since(const timespec& start) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec - start.tv_sec) +
           static_cast<double>(now.tv_nsec - start.tv_nsec) / 1e9;
}

int Usage() {
    std::fputs(
        "usage: run_timed [--headless] [--left-behind] [--output FILE] [--result FILE] -- PROGRAM "
        "[ARGS...]\n",
        stderr);
    return 2;
}

// In the child, between fork and exec: only calls that are safe there.
void Redirect(int target, const char* path, int flags) {
    const int fd = open(path, flags, 0666);
    if (fd < 0 || dup2(fd, target) < 0) _exit(126);
    if (fd != target) close(fd);
}

}  // namespace

int main(int argc, char** argv) {
    bool headless = false;
    bool leftBehind = false;
    const char* outputPath = "/dev/null";
    const char* resultPath = nullptr;
    int at = 1;
    for (; at < argc; ++at) {
        if (std::strcmp(argv[at], "--") == 0) {
            ++at;
            break;
        }
        if (std::strcmp(argv[at], "--headless") == 0) {
            headless = true;
        } else if (std::strcmp(argv[at], "--left-behind") == 0) {
            leftBehind = true;
        } else if (std::strcmp(argv[at], "--output") == 0 && at + 1 < argc) {
            outputPath = argv[++at];
        } else if (std::strcmp(argv[at], "--result") == 0 && at + 1 < argc) {
            resultPath = argv[++at];
        } else {
            return Usage();
        }
    }
    if (at >= argc) return Usage();

    // Processes the program leaves behind become this one's children, so their end is seen.
    if (leftBehind && prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) {
        std::perror("run_timed: subreaper");
        return 125;
    }
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    const pid_t child = fork();
    if (child < 0) {
        std::perror("run_timed: fork");
        return 125;
    }
    if (child == 0) {
        if (headless) {
            // A new session has no controlling terminal, so /dev/tty cannot be opened.
            if (setsid() < 0) _exit(126);
            Redirect(STDIN_FILENO, "/dev/null", O_RDONLY);
            Redirect(STDOUT_FILENO, outputPath, O_WRONLY | O_CREAT | O_TRUNC);
        }
        execvp(argv[at], argv + at);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    while (wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    const double wall = Since(start);
    double left = 0;
    if (leftBehind) {
        while (wait(nullptr) > 0 || errno == EINTR) {
        }
        left = Since(start) - wall;
    }

    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    FILE* result = resultPath == nullptr ? stdout : std::fopen(resultPath, "w");
    if (result == nullptr) {
        std::perror("run_timed: result file");
        return 125;
    }
    std::fprintf(result, "%.6f %.6f %.6f %ld %d", wall, Seconds(usage.ru_utime),
                 Seconds(usage.ru_stime), usage.ru_maxrss, code);
    if (leftBehind) std::fprintf(result, " %.6f", left);
    std::fputc('\n', result);
    if (result != stdout) std::fclose(result);
    return code;
}
