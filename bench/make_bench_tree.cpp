// make_bench_tree SHAPE FOLDER [DATABASES]: writes a synthetic board tree for timing zorbu.
// Host folders and files are lower case, the board's own files name them in DOS upper case.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "fixtures/board_records.h"
#include "fixtures/host_file.h"

namespace {

struct Shape {
    const char* name;
    std::size_t databases;
    std::size_t records;
};

// realistic: a small host; large: a million records; many: a folder of 5,000 small databases.
constexpr Shape Shapes[] = {
    {"realistic", 20, 500},
    {"large", 200, 5000},
    {"many", 5000, 20},
};

// splitmix64: small, fast and the same everywhere, so a tree is reproducible byte for byte.
struct Random {
    std::uint64_t state;

    std::uint64_t Next() {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    std::size_t Below(std::size_t bound) { return static_cast<std::size_t>(Next() % bound); }
    bool Percent(std::size_t chance) { return Below(100) < chance; }
};

constexpr std::string_view Topics[] = {
    "GAMES", "UTILS", "COMM",   "GFX",  "SOUND", "MODS", "DOOM",  "QUAKE", "WIN",  "OS2",
    "DOS",   "PROG",  "PASCAL", "CSRC", "ASM",   "BBS",  "DOORS", "TEXT",  "ANSI", "FONTS",
    "MIDI",  "ARC",   "VIRUS",  "HAM",  "NEWS",  "EDU",  "BIZ",   "DEMO",  "PICS", "UPLOAD",
};

constexpr std::string_view Extensions[] = {
    "ZIP", "ZIP", "ZIP", "ARJ", "LZH", "RAR", "EXE", "COM", "TXT", "DOC", "GIF",
    "JPG", "MOD", "S3M", "XM",  "PAS", "C",   "ASM", "NFO", "DIZ", "1ST", "BAT",
};

constexpr std::string_view NameLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::string_view NameDigits = "0123456789";

char Lower(char byte) {
    return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte + 32) : byte;
}

std::string LowerCase(std::string text) {
    for (char& byte : text) byte = Lower(byte);
    return text;
}

// Uploaders type names as they like: mostly upper case, often lower, now and then mixed.
std::string MixCase(std::string name, Random& random) {
    const std::size_t style = random.Below(100);
    if (style < 50) return name;
    if (style < 85) return LowerCase(name);
    for (char& byte : name) {
        if (random.Percent(50)) byte = Lower(byte);
    }
    return name;
}

// An 8.3 name: a base of 1 to 8 characters, mostly letters, and usually an extension.
std::string FileName(Random& random) {
    const std::size_t baseLength = 1 + random.Below(8);
    std::string name;
    for (std::size_t i = 0; i < baseLength; ++i) {
        const std::size_t kind = random.Below(100);
        if (kind < 75 || i == 0) {
            name += NameLetters[random.Below(NameLetters.size())];
        } else if (kind < 97) {
            name += NameDigits[random.Below(NameDigits.size())];
        } else {
            name += kind < 99 ? '-' : '_';
        }
    }
    if (!random.Percent(5)) {
        name += '.';
        name += Extensions[random.Below(std::size(Extensions))];
    }
    return MixCase(name, random);
}

// Database names are unique DOS base names: a topic, cut short, and a number.
std::vector<std::string> DatabaseNames(std::size_t count, Random& random) {
    std::vector<std::string> names;
    std::set<std::string> taken;
    while (names.size() < count) {
        const std::string_view topic = Topics[random.Below(std::size(Topics))];
        std::string name(topic.substr(0, 2 + random.Below(topic.size() - 1)));
        if (count > std::size(Topics) || random.Percent(50)) {
            name += std::to_string(random.Below(10000));
        }
        name.resize(std::min<std::size_t>(name.size(), 8));
        if (taken.insert(name).second) names.push_back(name);
    }
    return names;
}

std::string ExtraNames(Random& random) {
    std::string text;
    for (int line = 0; line < 40; ++line) {
        if (line % 13 == 5) {
            text += "   \r\n";  // a blank line, passed over
            continue;
        }
        text += FileName(random);
        if (line % 7 == 3) text += "  ";  // trailing spaces go
        text += "\r\n";
    }
    return text;
}

void WriteTree(const Shape& shape, const std::string& folder) {
    Random random{0x5EED0000ULL + shape.databases * 7919 + shape.records};
    const std::string bbs = folder + "/bbs";
    fixtures::WriteHostFile(bbs + "/syspaths.cfg",
                            fixtures::SysPathsRecord("C:\\BBS", "C:\\BBS\\TEXT", "C:\\BBS\\DATA"));
    fixtures::WriteHostFile(bbs + "/text/zorbu.txt", ExtraNames(random));

    const std::vector<std::string> databases = DatabaseNames(shape.databases, random);
    std::string config;
    std::vector<std::string> fileNames(shape.records);
    for (const std::string& database : databases) {
        config += database + "\r\n";
        // A line whose database has gone, as on every host that has run for a while.
        if (&database == &databases.front()) config += "RETIRED\r\n";
        for (std::string& name : fileNames) name = random.Percent(2) ? "" : FileName(random);
        fixtures::WriteHostFile(bbs + "/data/" + LowerCase(database) + ".dat",
                                fixtures::FileDatabase(fileNames));
    }
    fixtures::WriteHostFile(bbs + "/zorbu.cfg", config);
}

const Shape* FindShape(std::string_view name) {
    for (const Shape& shape : Shapes) {
        if (name == shape.name) return &shape;
    }
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    const Shape* known = argc >= 3 && argc <= 4 ? FindShape(argv[1]) : nullptr;
    if (known == nullptr) {
        std::fputs("usage: make_bench_tree realistic|large|many FOLDER [DATABASES]\n", stderr);
        return 2;
    }
    Shape shape = *known;
    if (argc == 4) shape.databases = std::strtoul(argv[3], nullptr, 10);
    if (shape.databases == 0) {
        std::fputs("make_bench_tree: DATABASES must be a positive number\n", stderr);
        return 2;
    }
    // Written aside and renamed at the end, so an interrupted run never leaves a tree that
    // passes for a whole one.
    const std::string folder = argv[2];
    const std::string partial = folder + ".partial";
    try {
        if (std::filesystem::exists(folder)) throw std::runtime_error(folder + " exists");
        std::filesystem::remove_all(partial);
        WriteTree(shape, partial);
        std::filesystem::rename(partial, folder);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "make_bench_tree: %s\n", failure.what());
        return 1;
    }
    return 0;
}
