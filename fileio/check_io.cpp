// IoStatus, CheckIo and RunError, EndProgram, and the end hook every end of the run passes
// through.
#include "fileio/check_io.h"

#include <cstring>
#include <new>
#include <string_view>

#include "platform/host_services.h"
#include "platform/operator_notes.h"

DosError IoStatus = DosError::None;

namespace {

EndHook endHook = nullptr;
CheckEnd checkEnd = nullptr;

void RunEndHook() {
    // Taken before it runs, so an end reached from inside the hook does not run it twice.
    const EndHook hook = endHook;
    endHook = nullptr;
    if (hook != nullptr) hook();
}

}  // namespace

void RunErrorAt(std::uint16_t number, CheckSite site) {
    RunEndHook();
    if (checkEnd != nullptr) checkEnd(number, true);
    const std::uint8_t low = static_cast<std::uint8_t>(number & 0xFFu);
    char line[] = "Runtime error 000 at XXXX:XXXX.\r\n";
    line[14] = static_cast<char>('0' + low / 100);
    line[15] = static_cast<char>('0' + low / 10 % 10);
    line[16] = static_cast<char>('0' + low % 10);
    std::memcpy(line + 21, FormatCheckSite(site).text, 9);
    platform::WriteStandardOutput(std::string_view(line, sizeof line - 1));
    notes::WriteStopNotes(number);
    platform::EndProcess(low);
}

void StopOnFailedAllocation() {
    std::set_new_handler([] { RunError(DosError::InsufficientMemory); });
}

void SetEndHook(EndHook hook) {
    endHook = hook;
}

FileOperationHook fileOperationHook = nullptr;

void SetFileOperationHook(FileOperationHook hook) {
    fileOperationHook = hook;
}

void SetCheckEnd(CheckEnd end) {
    checkEnd = end;
}

void EndProgram(std::uint8_t status) {
    RunEndHook();
    if (checkEnd != nullptr) checkEnd(status, false);
    notes::WriteEndNotes();
    platform::EndProcess(status);
}
