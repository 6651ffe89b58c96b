// Process services on Windows: start-up error mode, standard output, program end.
#include "platform/host_services.h"
#include "platform/win32/windows_api.h"

namespace host {

void StartProcess() {
    // The user is never asked to abort, retry or fail: a drive that is not ready makes the
    // service fail at once with its critical error.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
}

namespace {

void WriteAll(DWORD standardHandle, std::string_view bytes) {
    const HANDLE output = GetStdHandle(standardHandle);
    if (output == nullptr || output == INVALID_HANDLE_VALUE) return;
    while (!bytes.empty()) {
        DWORD written = 0;
        // A closed pipe or no output at all: the exit status still tells the number.
        if (!::WriteFile(output, bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                         nullptr) ||
            written == 0) {
            return;
        }
        bytes.remove_prefix(written);
    }
}

}  // namespace

void WriteStandardOutput(std::string_view bytes) {
    WriteAll(STD_OUTPUT_HANDLE, bytes);
}

void WriteStandardError(std::string_view bytes) {
    WriteAll(STD_ERROR_HANDLE, bytes);
}

void EndProcess(std::uint8_t status) {
    CloseDisplay();
    ExitProcess(status);
}

}  // namespace host
