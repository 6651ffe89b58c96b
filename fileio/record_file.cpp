// RecordFile: fixed-size records handed over from a large read-ahead block.
#include "fileio/record_file.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "fileio/check_io.h"
#include "platform/host_services.h"
#include "platform/operator_notes.h"

namespace {

// What a refused open for reading and writing asked, which a file only read may not lead the
// operator to expect. "The host" in it is the board, in the operator's own words.
constexpr std::string_view ReadAndWriteAsked =
    "; it is opened for reading and writing, as the host's programs open it, though nothing is "
    "written to it";

// Refills the read-ahead block; ahead stays 0 at the end of the file. An error kept from an
// earlier read ahead is the one this read would have met.
DosError ReadAhead(RecordFile& file) {
    if (file.pendingError != DosError::None) {
        const DosError error = file.pendingError;
        file.pendingError = DosError::None;
        return error;
    }
    std::size_t got = 0;
    const DosError error =
        platform::ReadBytes(file.handle, file.readAhead, RecordFile::ReadAheadSize, got);
    file.aheadStart = 0;
    file.ahead = error == DosError::None ? static_cast<std::uint32_t>(got) : 0;
    return error;
}

}  // namespace

void OpenRecordFile(RecordFile& file, const ShortText& name, std::uint16_t recordSize) {
    if (file.open) CloseRecordFile(file);
    file.name = name;
    file.recordSize = recordSize;
    file.position = 0;
    file.pendingError = DosError::None;
    file.pendingMark = 0;
    file.ahead = 0;
    file.aheadStart = 0;
    // Read and write access, as the board's own tools open their databases: a file that may
    // not be written is refused.
    const std::uint32_t mark = notes::Mark();
    IoStatus = platform::OpenExisting(name.View(), platform::Access::ReadWrite, file.handle);
    file.open = IoStatus == DosError::None;
    if (!file.open) {
        notes::NoteFailedOperation(notes::Operation::Opening, name.View(), DosErrorNumber(IoStatus),
                                   mark, ReadAndWriteAsked);
    }
}

namespace {

void NoteReadFailure(const RecordFile& file, std::uint32_t mark) {
    notes::NoteFailedOperation(notes::Operation::Reading, file.name.View(),
                               DosErrorNumber(IoStatus), mark);
}

// A record cut short by the end of the file: how many bytes the file held.
void NoteShortRecord(const RecordFile& file) {
    std::string text = "it holds " + std::to_string(file.position) + " bytes, ";
    if (file.position < file.recordSize) {
        text += "a record is " + std::to_string(file.recordSize);
    } else {
        text += "not a whole number of " + std::to_string(file.recordSize) + "-byte records (" +
                std::to_string(file.position % file.recordSize) + " over)";
    }
    notes::NoteFinding(text);
}

}  // namespace

void ReadRecordPart(RecordFile& file, std::size_t offset, void* part, std::size_t size) {
    if (!file.open) {
        IoStatus = DosError::FileNotOpen;
        return;
    }
    IoStatus = DosError::None;
    char* into = static_cast<char*>(part);
    std::size_t passed = 0;  // bytes of the record taken from the read-ahead block so far
    while (passed < file.recordSize) {
        if (file.ahead == 0) {
            // An error kept from an earlier read ahead keeps that read's reason.
            const std::uint32_t readMark =
                file.pendingError != DosError::None ? file.pendingMark : notes::Mark();
            const DosError error = ReadAhead(file);
            if (error != DosError::None) {
                IoStatus = error;
                file.position += passed;
                NoteReadFailure(file, readMark);
                return;
            }
            if (file.ahead == 0) break;
        }
        const std::size_t take = std::min<std::size_t>(file.ahead, file.recordSize - passed);
        // The part of the wanted bytes that these ones hold.
        const std::size_t from = std::max(passed, offset);
        const std::size_t to = std::min(passed + take, offset + size);
        if (from < to) {
            std::memcpy(into + (from - offset), file.readAhead + file.aheadStart + (from - passed),
                        to - from);
        }
        passed += take;
        file.aheadStart += static_cast<std::uint32_t>(take);
        file.ahead -= static_cast<std::uint32_t>(take);
    }
    file.position += passed;
    if (passed < file.recordSize) {
        IoStatus = DosError::DiskReadError;
        const std::uint32_t readMark = notes::Mark();
        NoteShortRecord(file);
        NoteReadFailure(file, readMark);
    }
}

void ReadRecord(RecordFile& file, void* record) {
    ReadRecordPart(file, 0, record, file.recordSize);
}

bool RecordsAtEnd(RecordFile& file) {
    if (!file.open) {
        IoStatus = DosError::FileNotOpen;
        return false;
    }
    IoStatus = DosError::None;
    if (file.ahead > 0) return false;
    // No byte left of what was read: the host is asked again, so a record appended meanwhile
    // is still read.
    const std::uint32_t mark = notes::Mark();
    const DosError error = ReadAhead(file);
    if (error == DosError::None) return file.ahead == 0;
    // The failed read belongs to the next record, and so does the host's reason for it; the
    // end test answers from the size.
    file.pendingError = error;
    file.pendingMark = mark;
    std::uint64_t size = 0;
    const std::uint32_t sizeMark = notes::Mark();
    IoStatus = platform::MeasureFile(file.handle, size);
    if (IoStatus != DosError::None) {
        NoteReadFailure(file, sizeMark);
        return false;
    }
    return file.position >= size;
}

void CloseRecordFile(RecordFile& file) {
    if (!file.open) {
        IoStatus = DosError::FileNotOpen;
        return;
    }
    const std::uint32_t mark = notes::Mark();
    IoStatus = platform::Close(file.handle);
    if (IoStatus != DosError::None) {
        notes::NoteFailedOperation(notes::Operation::Closing, file.name.View(),
                                   DosErrorNumber(IoStatus), mark);
    }
    file.open = false;
    file.handle = -1;
}
