// Runs a real program as a child process in a session of its own (so it has no terminal).
#include "tests/support/run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

namespace testing_support {

namespace {

// Makes a single read, so it blocks only if the caller has not seen the descriptor ready. End of
// file or a real error clears the flag; EINTR and EAGAIN leave it set, and the caller's next poll
// tries again.
void Drain(int fd, std::string& into, bool& open) {
    char chunk[4096];
    const ssize_t got = read(fd, chunk, sizeof chunk);
    if (got > 0) {
        into.append(chunk, static_cast<std::size_t>(got));
    } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
        open = false;
    }
}

// Seconds on the monotonic clock, so setting the system time cannot move a deadline.
double Now() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

}  // namespace

// The caller owns the returned pid and both read ends until FinishProgram closes the pipes and
// reaps the child.
StartedProgram StartProgram(const ProgramRun& run) {
    int out[2];
    int err[2];
    if (pipe(out) != 0 || pipe(err) != 0) throw std::runtime_error("pipe failed");

    // Both pointer arrays are built before vfork, because an allocation in the child would change
    // the parent's heap. The strings must stay alive and unmoved until execve, so pointers are
    // taken only once each list is complete.
    std::vector<std::string> envStrings;
    for (const auto& [name, value] : run.environment) envStrings.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (std::string& entry : envStrings) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::vector<std::string> argStrings{run.program};
    argStrings.insert(argStrings.end(), run.arguments.begin(), run.arguments.end());
    std::vector<char*> argv;
    for (std::string& arg : argStrings) argv.push_back(arg.data());
    argv.push_back(nullptr);

    // The child shares the test's memory until it starts the program, so a large test process
    // costs no copy of its page tables per run; it only makes system calls meanwhile.
    const pid_t child = vfork();
    if (child < 0) throw std::runtime_error("vfork failed");
    if (child == 0) {
        // The child becomes leader of a new process group whose number is its pid; the kill of
        // -pid in FinishProgram depends on that.
        setsid();
        const int devNull = open("/dev/null", O_RDONLY);
        dup2(devNull, 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        // The program starts with descriptors 0 to 2 alone, whatever the test process holds,
        // so an open-files limit counts only what it opens itself.
        closefrom(3);
        // Comes after the dup2 calls, which would open these numbers again. With 1 closed here,
        // the parent reads end of file on that pipe at once.
        for (const int fd : run.closedDescriptors) close(fd);
        // An ignored signal stays ignored across execve, so the defaults are restored for a test
        // process that ignores either one.
        signal(SIGPIPE, SIG_DFL);
        signal(SIGINT, SIG_DFL);
        const auto limit = [](int resource, std::optional<long> value) {
            if (!value) return;
            const rlimit both{static_cast<rlim_t>(*value), static_cast<rlim_t>(*value)};
            setrlimit(resource, &both);
        };
        limit(RLIMIT_FSIZE, run.fileSizeLimit);
        limit(RLIMIT_NOFILE, run.openFilesLimit);
        limit(RLIMIT_AS, run.addressSpaceLimit);
        // The folder changes before execve, so a relative program path is looked up from the
        // working folder. _exit skips the exit handlers and stdio flushing, which would act on the
        // parent's memory.
        if (!run.workingFolder.empty() && chdir(run.workingFolder.c_str()) != 0) _exit(126);
        execve(run.program.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    // While the parent held a write end, its reads would never come to end of file.
    close(out[1]);
    close(err[1]);
    return StartedProgram{child, out[0], err[0], run.timeoutSeconds};
}

ProgramResult FinishProgram(StartedProgram& started) {
    ProgramResult result;
    bool outOpen = true;
    bool errOpen = true;
    // The time allowed runs from this call, not from StartProgram.
    const double deadline = Now() + started.timeoutSeconds;
    while (outOpen || errOpen) {
        pollfd fds[2] = {{started.standardOutput, POLLIN, 0}, {started.standardError, POLLIN, 0}};
        // Waits 100 ms at most, so a silent program still meets the deadline check below.
        const int ready = poll(fds, 2, 100);
        if (ready > 0) {
            if (outOpen && (fds[0].revents & (POLLIN | POLLHUP)))
                Drain(started.standardOutput, result.standardOutput, outOpen);
            if (errOpen && (fds[1].revents & (POLLIN | POLLHUP)))
                Drain(started.standardError, result.standardError, errOpen);
        }
        if (Now() > deadline) {
            // The negative pid reaches the whole group, including children of the program that
            // hold the pipes open. Output read so far stays in the result.
            kill(-started.pid, SIGKILL);
            kill(started.pid, SIGKILL);
            result.timedOut = true;
            break;
        }
    }
    close(started.standardOutput);
    close(started.standardError);

    int status = 0;
    while (waitpid(started.pid, &status, 0) < 0 && errno == EINTR) {
    }
    started.pid = -1;
    if (WIFEXITED(status)) {
        result.exited = true;
        result.exitStatus = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        // A program killed at the timeout normally ends up here with signal 9, exited false and
        // exitStatus still -1.
        result.signal = WTERMSIG(status);
    }
    return result;
}

ProgramResult RunProgram(const ProgramRun& run) {
    StartedProgram started = StartProgram(run);
    return FinishProgram(started);
}

std::string ZorbuBinary() {
    const char* path = std::getenv("ZORBU_BINARY");
    return path ? path : ZORBU_DEFAULT_BINARY;
}

}  // namespace testing_support
