// freedl_limit [--large-blocks] LIST CONFIG DATABASES OUTPUT: the least work that makes the same
// FREEDL.TXT as zorbu from a bench tree, the floor zorbu is timed against.
//
// It takes the host folders as they are and the tree's rule that every host file is named in
// lower case, so there is no search, no path walk and no screen: large reads in, the names out in
// the 128-byte blocks zorbu hands to the host (or, with --large-blocks, in blocks of 1 MiB).
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

constexpr std::size_t DesignBlock = 128;
constexpr std::size_t LargeBlock = 1 << 20;
constexpr std::size_t RecordSize = 582;
constexpr std::size_t FileNameOffset = 382;
constexpr std::size_t FileNameWidth = 12;
constexpr std::size_t LineLimit = 255;
// Whole records, about 150 KB: few reads, and the block stays in the cache while it is scanned.
constexpr std::size_t ReadBlock = 256 * RecordSize;

char inBlock[ReadBlock];
char outBlock[LargeBlock];

[[noreturn]] void Fail(const std::string& what, int status = 1) {
    std::fprintf(stderr, "freedl_limit: %s: %s\n", what.c_str(), std::strerror(errno));
    std::exit(status);
}

struct Output {
    int fd = -1;
    std::size_t block = DesignBlock;
    std::size_t used = 0;

    void Flush() {
        std::size_t done = 0;
        while (done < used) {
            const ssize_t put = write(fd, outBlock + done, used - done);
            if (put <= 0) Fail("write");
            done += static_cast<std::size_t>(put);
        }
        used = 0;
    }

    // Only full blocks go out during the run, as in zorbu.
    void Put(std::string_view bytes) {
        while (!bytes.empty()) {
            const std::size_t take = std::min(bytes.size(), block - used);
            std::memcpy(outBlock + used, bytes.data(), take);
            used += take;
            bytes.remove_prefix(take);
            if (used == block) Flush();
        }
    }

    // A name upper-cased (a to z only) and without its trailing spaces; blank ones are skipped.
    void PutName(std::string_view name) {
        while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
        if (name.empty()) return;
        char line[LineLimit + 2];
        for (std::size_t i = 0; i < name.size(); ++i) {
            const char byte = name[i];
            line[i] = byte >= 'a' && byte <= 'z' ? static_cast<char>(byte - 32) : byte;
        }
        line[name.size()] = '\r';
        line[name.size() + 1] = '\n';
        Put(std::string_view(line, name.size() + 2));
    }
};

Output out;

// The whole of a small text file; an absent one gives nothing.
bool ReadWhole(const std::string& path, std::string& text) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    text.clear();
    for (;;) {
        const ssize_t got = read(fd, inBlock, ReadBlock);
        if (got < 0) Fail("read " + path);
        if (got == 0) break;
        text.append(inBlock, static_cast<std::size_t>(got));
    }
    close(fd);
    return true;
}

// DOS lines: a line ends at CR or CR LF, a 26 ends the text, a line gives at most 255 bytes.
template <typename Use>
void ForEachLine(std::string_view text, Use use) {
    std::size_t at = 0;
    while (at < text.size() && text[at] != '\x1A') {
        const std::size_t start = at;
        while (at < text.size() && at - start < LineLimit && text[at] != '\r' && text[at] != '\x1A')
            ++at;
        const std::string_view line = text.substr(start, at - start);
        while (at < text.size() && text[at] != '\x1A') {
            if (text[at++] == '\r') {
                if (at < text.size() && text[at] == '\n') ++at;
                break;
            }
        }
        use(line);
    }
}

std::string LowerCase(std::string_view text) {
    std::string lower(text);
    for (char& byte : lower) {
        if (byte >= 'A' && byte <= 'Z') byte = static_cast<char>(byte + 32);
    }
    return lower;
}

void CopyDatabase(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;  // a database that does not exist is passed over
    std::size_t held = 0;
    for (;;) {
        const ssize_t got = read(fd, inBlock + held, ReadBlock - held);
        if (got < 0) Fail("read " + path);
        if (got == 0) break;
        held += static_cast<std::size_t>(got);
        std::size_t at = 0;
        for (; at + RecordSize <= held; at += RecordSize) {
            out.PutName(std::string_view(inBlock + at + FileNameOffset, FileNameWidth));
        }
        held -= at;
        std::memmove(inBlock, inBlock + at, held);
    }
    close(fd);
    if (held != 0) {
        errno = EIO;
        Fail(path + " ends in a part-record", 100);
    }
}

}  // namespace

int main(int argc, char** argv) {
    int first = 1;
    if (argc > 1 && std::string_view(argv[1]) == "--large-blocks") {
        out.block = LargeBlock;
        first = 2;
    }
    if (argc - first != 4) {
        std::fputs("usage: freedl_limit [--large-blocks] LIST CONFIG DATABASES OUTPUT\n", stderr);
        return 2;
    }
    const std::string listFolder = argv[first];
    const std::string configFolder = argv[first + 1];
    const std::string databaseFolder = argv[first + 2];

    out.fd = open(argv[first + 3], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (out.fd < 0) Fail(argv[first + 3]);

    std::string text;
    if (ReadWhole(listFolder + "/zorbu.txt", text)) {
        ForEachLine(text, [](std::string_view line) { out.PutName(line); });
    }
    if (!ReadWhole(configFolder + "/zorbu.cfg", text)) Fail(configFolder + "/zorbu.cfg", 2);
    ForEachLine(text, [&databaseFolder](std::string_view line) {
        while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
        CopyDatabase(databaseFolder + "/" + LowerCase(line) + ".dat");
    });

    out.Flush();
    if (close(out.fd) != 0) Fail("close");
    return 0;
}
