// The properties' host folder: a small DOS tree with the awkward things a real one may hold
// (names in two cases, links inside and out, a dangling link, a loop, a FIFO, a read-only
// file), removed when the process ends.
#include "tests/properties/fuzz_host.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "platform/posix/drives/drives.h"
#include "platform/posix/paths/path_resolver.h"

extern char** environ;

namespace properties {

namespace fs = std::filesystem;

namespace {

FuzzHost* host = nullptr;

void RemoveTree() {
    if (host == nullptr) return;
    std::error_code ignored;
    fs::permissions(host->root, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(host->root, ignored);
}

void Put(const std::string& path, std::string_view bytes) {
    if (!PutHostFile(path, bytes)) throw std::runtime_error("cannot write " + path);
}

void Link(const std::string& target, const std::string& path) {
    if (symlink(target.c_str(), path.c_str()) != 0) throw std::runtime_error("symlink " + path);
}

void RemoveDriveVariables() {
    std::vector<std::string> names;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        const std::string_view text(*entry);
        if (text.substr(0, 9) == "DOSDRIVE_") names.emplace_back(text.substr(0, text.find('=')));
    }
    for (const std::string& name : names) unsetenv(name.c_str());
}

FuzzHost* Build() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/zorbu-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    auto* made = new FuzzHost;
    made->root = fs::canonical(pattern).string();
    made->driveC = made->root + "/c";
    made->driveD = made->root + "/d";
    made->driveZ = made->root + "/z";
    made->secret = made->root + "/outside/secret.txt";
    const std::string bbs = made->driveC + "/bbs";
    for (const std::string& folder :
         {bbs + "/Data", bbs + "/sub/deeper", made->driveC + "/scratch", made->driveD + "/work",
          made->driveZ, made->root + "/outside"}) {
        fs::create_directories(folder);
    }
    Put(made->secret, "not to be touched\n");
    Put(bbs + "/Data/GAMES.DAT", "upper");
    Put(bbs + "/Data/games.dat", "lower");
    Put(bbs + "/Data/Mixed.Txt", "mixed");
    Put(bbs + "/sub/deeper/leaf.txt", "leaf");
    Put(bbs + "/syspaths.cfg", std::string(360, ' '));
    Put(bbs + "/readonly.txt", "read only");
    chmod((bbs + "/readonly.txt").c_str(), 0444);
    Put(made->driveD + "/work/file.txt", "on d");
    Link("Data", bbs + "/link-in");
    Link("nowhere", bbs + "/dangling");
    Link("loop-b", bbs + "/loop-a");
    Link("loop-a", bbs + "/loop-b");
    Link("../../outside/secret.txt", bbs + "/out-link");
    if (mkfifo((bbs + "/fifo").c_str(), 0644) != 0) throw std::runtime_error("mkfifo");

    RemoveDriveVariables();
    setenv("DOSDRIVE_C", made->driveC.c_str(), 1);
    setenv("DOSDRIVE_D", made->driveD.c_str(), 1);
    setenv("DOSDRIVE_Z", made->driveZ.c_str(), 1);  // and so no drive on the host root
    if (chdir(bbs.c_str()) != 0) throw std::runtime_error("chdir " + bbs);
    platform::ResetDrivesForTesting();
    platform::ResetResolverForTesting(true);
    return made;
}

}  // namespace

const FuzzHost& TheFuzzHost() {
    if (host == nullptr) {
        host = Build();
        std::atexit(RemoveTree);
    }
    return *host;
}

bool PutHostFile(const std::string& path, std::string_view bytes) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
        if (put <= 0) break;
        done += static_cast<std::size_t>(put);
    }
    return close(fd) == 0 && done == bytes.size();
}

}  // namespace properties
