// RecordFile: a file read in records of a fixed size. It reads ahead in large blocks; bytes
// read ahead and not yet handed over show that the end is not reached, and only when none are
// left is the host asked again (a read that gives 0 bytes is the end). A read error met ahead
// surfaces at the record that needs those bytes.
#pragma once

#include <cstdint>

#include "common/short_text.h"
#include "platform/dos_error.h"
#include "platform/file_handle.h"

struct RecordFile {
    static constexpr std::uint32_t ReadAheadSize = 64 * 1024;

    ShortText name;
    bool open = false;
    platform::Handle handle = -1;
    std::uint16_t recordSize = 0;
    std::uint64_t position = 0;              // bytes handed to the caller so far
    DosError pendingError = DosError::None;  // of a read ahead, for the record that needs it
    std::uint32_t pendingMark = 0;           // the operator notes' mark before that read
    std::uint32_t ahead = 0;  // bytes read ahead and not yet handed over, from aheadStart
    std::uint32_t aheadStart = 0;
    char readAhead[ReadAheadSize];
};

// Each operation leaves its number in IoStatus; the caller calls CheckIo at once.
void OpenRecordFile(RecordFile& file, const ShortText& name, std::uint16_t recordSize);
void ReadRecord(RecordFile& file, void* record);
// Reads the next record as ReadRecord does, handing over only its bytes from offset on, size
// of them: the rest is passed over where it lies.
void ReadRecordPart(RecordFile& file, std::size_t offset, void* part, std::size_t size);
bool RecordsAtEnd(RecordFile& file);
void CloseRecordFile(RecordFile& file);
