// RecordFile: fixed-size records handed over from a large read-ahead block.
#include "fileio/record_file.h"

#include <algorithm>
#include <cstring>

#include "fileio/check_io.h"

void OpenRecordFile(RecordFile& file, const ShortText& name, std::uint16_t recordSize) {
    if (file.open) CloseRecordFile(file);
    file.name = name;
    file.recordSize = recordSize;
    file.position = 0;
    file.knownSize = 0;
    file.ahead = 0;
    file.aheadStart = 0;
    // Read and write access, as the host's own tools open their databases: a file that may
    // not be written is refused.
    IoStatus = host::OpenFile(name.View(), host::Access::ReadWrite, file.handle);
    file.open = IoStatus == DosError::None;
}

void ReadRecord(RecordFile& file, void* record) {
    if (!file.open) {
        IoStatus = DosError::FileNotOpen;
        return;
    }
    IoStatus = DosError::None;
    char* into = static_cast<char*>(record);
    std::size_t copied = 0;
    while (copied < file.recordSize) {
        if (file.ahead == 0) {
            std::size_t got = 0;
            const DosError error =
                host::ReadFile(file.handle, file.readAhead, RecordFile::ReadAheadSize, got);
            if (error != DosError::None) {
                IoStatus = error;
                file.position += copied;
                return;
            }
            if (got == 0) break;
            file.aheadStart = 0;
            file.ahead = static_cast<std::uint32_t>(got);
        }
        const std::size_t take = std::min<std::size_t>(file.ahead, file.recordSize - copied);
        std::memcpy(into + copied, file.readAhead + file.aheadStart, take);
        copied += take;
        file.aheadStart += static_cast<std::uint32_t>(take);
        file.ahead -= static_cast<std::uint32_t>(take);
    }
    file.position += copied;
    if (copied < file.recordSize) IoStatus = DosError::DiskReadError;
}

bool RecordsAtEnd(RecordFile& file) {
    if (!file.open) {
        IoStatus = DosError::FileNotOpen;
        return false;
    }
    IoStatus = DosError::None;
    if (file.position < file.knownSize) return false;
    // Only at the size last known is the host asked again, so a record appended meanwhile is
    // still read.
    IoStatus = host::GetFileSize(file.handle, file.knownSize);
    if (IoStatus != DosError::None) return false;
    return file.position >= file.knownSize;
}

void CloseRecordFile(RecordFile& file) {
    if (!file.open) {
        IoStatus = DosError::FileNotOpen;
        return;
    }
    IoStatus = host::CloseFile(file.handle);
    file.open = false;
    file.handle = -1;
}
