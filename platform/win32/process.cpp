// Process services on Windows: start-up (standard handles checked, error mode), standard output,
// program end.
#include "platform/host_services.h"
#include "platform/win32/windows_api.h"

namespace platform {

namespace {

// The standard handles are slots of their own, so a file the program opens never takes one's
// place. Only a handle value the parent passed on without the handle itself names nothing, and
// could come to name such a file: it is set to the NUL device, so no stop line lands in a file.
void HoldStandardHandles() {
    for (const DWORD which : {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
        const HANDLE handle = GetStdHandle(which);
        if (handle == nullptr || handle == INVALID_HANDLE_VALUE) continue;
        SetLastError(NO_ERROR);
        if (GetFileType(handle) != FILE_TYPE_UNKNOWN || GetLastError() == NO_ERROR) continue;
        const HANDLE none =
            CreateFileA("NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        SetStdHandle(which, none == INVALID_HANDLE_VALUE ? nullptr : none);
    }
}

}  // namespace

void StartProcess() {
    HoldStandardHandles();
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

}  // namespace platform
