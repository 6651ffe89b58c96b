// Record input against the file's own bytes: a file of any length read with the generator's
// loop (RecordsAtEnd, then ReadRecord) through the real RecordFile and its read-ahead, while
// another writer appends to it; the part-record at the end fails with 100.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "fileio/check_io.h"
#include "fileio/record_file.h"
#include "fixtures/host_file.h"
#include "tests/properties/fuzz_host.h"
#include "tests/properties/properties.h"

namespace properties {

namespace {

constexpr std::size_t MaxFileSize = 600'000;
constexpr std::size_t MaxRecords = 2'000;

RecordFile file;
char record[65536];

// The file's bytes: each tells its offset apart from its neighbours' and from those a block
// away. Made once; a file is always a prefix of it.
const char* Pattern(std::size_t from) {
    static const std::string bytes = [] {
        std::string made(MaxFileSize, '\0');
        for (std::size_t i = 0; i < made.size(); ++i) {
            made[i] = static_cast<char>((i ^ (i >> 8) ^ (i >> 16)) * 37 + 11);
        }
        return made;
    }();
    return bytes.data() + from;
}

bool Append(const std::string& path, std::size_t from, std::size_t count) {
    const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0) return false;
    const bool written = write(fd, Pattern(from), count) == static_cast<ssize_t>(count);
    return close(fd) == 0 && written;
}

class Input {
  public:
    explicit Input(std::string_view bytes) : bytes_(bytes) {}
    bool Empty() const { return position_ >= bytes_.size(); }
    std::size_t Byte() { return Empty() ? 0 : static_cast<unsigned char>(bytes_[position_++]); }
    // Little-endian, the first byte lowest.
    std::size_t Number(int byteCount) {
        std::size_t value = 0;
        for (int i = 0; i < byteCount; ++i) value |= Byte() << (8 * i);
        return value;
    }

  private:
    std::string_view bytes_;
    std::size_t position_ = 0;
};

std::uint16_t RecordSizeFrom(Input& input) {
    switch (input.Byte() % 4) {
        case 0:
            return 582;
        case 1:
            return 360;
        case 2:
            return static_cast<std::uint16_t>(1 + input.Byte() % 64);
        default:
            return static_cast<std::uint16_t>(std::min<std::size_t>(1 + input.Number(2), 65535));
    }
}

std::string At(const char* what, std::size_t position) {
    IoStatus = DosError::None;
    return std::string(what) + " at byte " + std::to_string(position);
}

}  // namespace

// Input: the record size, the file's first length, then one byte before each end test: when
// its low two bits are 0, the next two bytes give the length of an append.
std::string CheckRecordFile(std::string_view bytes) {
    const std::string path = TheFuzzHost().tree.Path("c/scratch/RECORDS.DAT");
    Input input(bytes);
    const std::uint16_t recordSize = RecordSizeFrom(input);
    const std::size_t limit = std::min(MaxFileSize, recordSize * MaxRecords);
    std::size_t size = input.Number(3) % (limit + 1);
    fixtures::WriteHostFile(path, std::string_view(Pattern(0), size));

    IoStatus = DosError::None;
    OpenRecordFile(file, "C:\\SCRATCH\\RECORDS.DAT", recordSize);
    if (IoStatus != DosError::None) return At("OpenRecordFile failed", 0);
    std::size_t position = 0;
    for (;;) {
        if (!input.Empty() && input.Byte() % 4 == 0) {
            const std::size_t wanted = input.Number(2);
            const std::size_t count = std::min(wanted, limit - std::min(limit, size));
            if (!Append(path, size, count)) return "cannot append";
            size += count;
        }
        const bool atEnd = RecordsAtEnd(file);
        if (IoStatus != DosError::None) return At("RecordsAtEnd failed", position);
        if (atEnd != (position >= size)) return At("RecordsAtEnd is wrong", position);
        if (atEnd) break;

        ReadRecord(file, record);
        const std::size_t there = std::min<std::size_t>(recordSize, size - position);
        const bool whole = there == recordSize;
        if (IoStatus != (whole ? DosError::None : DosError::DiskReadError)) {
            return At(whole ? "a whole record failed" : "a part-record did not fail with 100",
                      position);
        }
        if (std::memcmp(record, Pattern(position), there) != 0) {
            return At("the record's bytes are not the file's", position);
        }
        if (!whole) break;
        position += recordSize;
    }
    IoStatus = DosError::None;
    CloseRecordFile(file);
    if (IoStatus != DosError::None) return At("CloseRecordFile failed", position);
    return "";
}

}  // namespace properties
