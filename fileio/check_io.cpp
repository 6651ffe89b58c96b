// IoStatus, CheckIo and RunError, EndProgram, and the end hook every end of the run passes
// through.
#include "fileio/check_io.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "platform/host_services.h"
#include "platform/operator_notes.h"

DosError IoStatus = DosError::None;

namespace {

EndHook endHook = nullptr;
CheckEnd checkEnd = nullptr;
AddWarnings addWarnings = notes::AppendHostWarnings;

// The stop under way. Its line is made before anything that may need memory, so that a stop
// reached again from inside it (an allocation failing in the end hook or in the notes) ends at
// once with that one line, never with a second stop.
struct StopUnderWay {
    bool begun = false;
    bool lineWritten = false;
    bool outOfMemory = false;  // the program's own allocation found no memory
    std::uint8_t status = 0;
    char line[sizeof "Runtime error 000 at XXXX:XXXX.\r\n"] = {};
};

StopUnderWay stop;

// Held from the start and given back when memory runs out, so that the stop's own work (the
// screen's last picture, the reasons) finds some.
constexpr std::size_t ReserveSize = std::size_t{64} * 1024;
void* reserve = nullptr;

[[noreturn]] void EndStopNow() {
    if (!stop.lineWritten) {
        stop.lineWritten = true;
        platform::WriteStandardOutput(std::string_view(stop.line, sizeof stop.line - 1));
    }
    if (stop.outOfMemory) notes::WriteOutOfMemoryNote();
    platform::EndProcess(stop.status);
}

void RunEndHook() {
    // Taken before it runs, so an end reached from inside the hook does not run it twice.
    const EndHook hook = endHook;
    endHook = nullptr;
    if (hook != nullptr) hook();
}

// The notes on standard error: what is already in out (a stop's reason), then the warnings.
void WriteNotes(std::string& out) {
    addWarnings(out);
    if (!out.empty()) platform::WriteStandardError(out);
}

}  // namespace

void RunErrorAt(std::uint16_t number, CheckSite site) {
    if (stop.begun) EndStopNow();
    stop.begun = true;
    const std::uint8_t low = static_cast<std::uint8_t>(number & 0xFFu);
    stop.status = low;
    std::memcpy(stop.line, "Runtime error 000 at XXXX:XXXX.\r\n", sizeof stop.line);
    stop.line[14] = static_cast<char>('0' + low / 100);
    stop.line[15] = static_cast<char>('0' + low / 10 % 10);
    stop.line[16] = static_cast<char>('0' + low % 10);
    std::memcpy(stop.line + 21, FormatCheckSite(site).text, 9);
    RunEndHook();
    if (checkEnd != nullptr) checkEnd(number, true);
    stop.lineWritten = true;
    platform::WriteStandardOutput(std::string_view(stop.line, sizeof stop.line - 1));
    // Its reasons need memory, which may be gone for good: then the prepared note says why.
    if (stop.outOfMemory) {
        notes::WriteOutOfMemoryNote();
    } else {
        std::string out;
        notes::AppendNoteLine(out, notes::DescribeStop(number));
        WriteNotes(out);
    }
    platform::EndProcess(low);
}

void StopOnFailedAllocation() {
    reserve = std::malloc(ReserveSize);
    std::set_new_handler([] {
        // Inside a stop already: it ends now, allocating nothing more.
        if (stop.begun) EndStopNow();
        std::free(reserve);
        reserve = nullptr;
        stop.outOfMemory = true;
        RunError(DosError::InsufficientMemory);
    });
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

void SetWarnings(AddWarnings add) {
    addWarnings = add;
}

void WriteWarnings() {
    std::string out;
    WriteNotes(out);
}

void EndProgram(std::uint8_t status) {
    RunEndHook();
    if (checkEnd != nullptr) checkEnd(status, false);
    WriteWarnings();
    platform::EndProcess(status);
}
