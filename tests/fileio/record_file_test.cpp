// RecordFile: whole records, the part-record at the end, the end test and the read-only open.
#include "fileio/record_file.h"

#include <gtest/gtest.h>

#include <string>

#include "fileio/check_io.h"
#include "fileio/text_file.h"
#include "tests/fileio/drive_c.h"

namespace {

// Writes files of known bytes on the host side and reads them back through RecordFile, comparing
// contents, record counts and IoStatus. Pattern supplies the bytes, and ReadAll runs the open, end
// test, read and close cycle for the table of sizes. The remaining tests call the operations
// directly for growth, refused opens and closed files. Errors arrive through the shared IoStatus,
// so it is checked right after an operation and cleared where a test leaves an error behind.
std::string Pattern(std::size_t size) {
    std::string bytes(size, '\0');
    // The values repeat after 251 bytes, which divides neither 582 nor 360, so a record read from
    // a neighbour's offset does not match: the second 582-byte record starts with 582 * 7 % 251 =
    // 58, not 0.
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 % 251);
    return bytes;
}

struct Reading {
    int records = 0;
    DosError lastError = DosError::None;
};

// Reads the way the program does: while not at the end, one record.
Reading ReadAll(const std::string& bytes, std::uint16_t recordSize) {
    DriveC().WriteFile("records/data.dat", bytes);
    // One object serves successive calls, so it has to be closed again before returning.
    static RecordFile file;
    OpenRecordFile(file, "C:\\RECORDS\\DATA.DAT", recordSize);
    EXPECT_EQ(IoStatus, DosError::None);
    Reading reading;
    // Must hold the largest record size in the table, 582.
    char record[1024];
    while (!RecordsAtEnd(file)) {
        ReadRecord(file, record);
        if (IoStatus != DosError::None) {
            reading.lastError = IoStatus;
            // For 1000 bytes and records of 582, front is 418: the failed read has still delivered
            // the last 418 bytes of the file to the start of the buffer.
            const std::size_t front = bytes.size() % recordSize;
            EXPECT_EQ(std::string(record, front), bytes.substr(bytes.size() - front))
                << "the bytes read stand at the front";
            break;
        }
        EXPECT_EQ(std::string(record, recordSize),
                  bytes.substr(static_cast<std::size_t>(reading.records) * recordSize, recordSize));
        ++reading.records;
    }
    CloseRecordFile(file);
    // The error is already kept in the result; clearing it here stops it from reaching the next
    // user of IoStatus.
    IoStatus = DosError::None;
    return reading;
}

}  // namespace

TEST(ReadRecord, GivesWholeRecordsThenFailsOnAPartOne) {
    struct Case {
        std::size_t size;
        std::uint16_t recordSize;
        int records;
        DosError lastError;
        std::string comment;
    };
    // The last size leaves 11 bytes after 300 whole records, so the error must come only on read
    // 301.
    const Case cases[] = {
        {1164, 582, 2, DosError::None, "two whole records"},
        {1000, 582, 1, DosError::DiskReadError, "one record, then a part"},
        {0, 582, 0, DosError::None, "empty: at its end at once"},
        {359, 360, 0, DosError::DiskReadError, "one byte short"},
        {360, 360, 1, DosError::None, "exactly one"},
        {582 * 300 + 11, 582, 300, DosError::DiskReadError, "many blocks of read-ahead"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.comment);
        const Reading reading = ReadAll(Pattern(c.size), c.recordSize);
        EXPECT_EQ(reading.records, c.records);
        EXPECT_EQ(reading.lastError, c.lastError);
    }
}

TEST(RecordsAtEnd, SeesARecordAppendedWhileReading) {
    DriveC().WriteFile("records/grow.dat", Pattern(582));
    static RecordFile file;
    OpenRecordFile(file, "C:\\RECORDS\\GROW.DAT", 582);
    ASSERT_EQ(IoStatus, DosError::None);
    char record[582];
    ASSERT_FALSE(RecordsAtEnd(file));
    ReadRecord(file, record);
    // The only record has been read by now. Doubling the file keeps that record and adds one, so
    // the end test must notice the new length and not rely on the one seen at opening.
    DriveC().WriteFile("records/grow.dat", Pattern(1164));
    EXPECT_FALSE(RecordsAtEnd(file));
    ReadRecord(file, record);
    EXPECT_EQ(IoStatus, DosError::None);
    EXPECT_TRUE(RecordsAtEnd(file));
    CloseRecordFile(file);
}

TEST(OpenRecordFile, ARecordFileOpensForWritingSoReadOnlyIsRefused) {
    DriveC().WriteFile("records/locked.dat", Pattern(582));
    DriveC().MakeReadOnly("records/locked.dat");
    static RecordFile records;
    OpenRecordFile(records, "C:\\RECORDS\\LOCKED.DAT", 582);
    EXPECT_EQ(IoStatus, DosError::AccessDenied);
    // A refused open leaves the object closed, so there is nothing to close afterwards.
    EXPECT_FALSE(records.open);
    TextFile text;
    OpenTextInput(text, "C:\\RECORDS\\LOCKED.DAT");
    EXPECT_EQ(IoStatus, DosError::None) << "a text file opens for reading only";
    CloseText(text);
}

TEST(RecordFile, OperationsOnAClosedFileAre103) {
    static RecordFile file;
    char record[582];
    ReadRecord(file, record);
    EXPECT_EQ(IoStatus, DosError::FileNotOpen);
    // On a closed file the end test answers false and reports through IoStatus, so a loop that
    // looks at the answer alone would not stop.
    EXPECT_FALSE(RecordsAtEnd(file));
    EXPECT_EQ(IoStatus, DosError::FileNotOpen);
    CloseRecordFile(file);
    EXPECT_EQ(IoStatus, DosError::FileNotOpen);
    // A missing file in an existing folder and a missing folder give different errors.
    OpenRecordFile(file, "C:\\RECORDS\\MISSING.DAT", 582);
    EXPECT_EQ(IoStatus, DosError::FileNotFound);
    OpenRecordFile(file, "C:\\NOWHERE\\MISSING.DAT", 582);
    EXPECT_EQ(IoStatus, DosError::PathNotFound);
    IoStatus = DosError::None;
}
