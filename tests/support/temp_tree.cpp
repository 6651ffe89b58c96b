// A temporary host folder for one test.
#include "tests/support/temp_tree.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "fixtures/host_file.h"

namespace testing_support {

namespace fs = std::filesystem;

TempTree::TempTree() {
    const char* base = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset. mkdtemp overwrites the six X characters in place, so the
    // pattern has to be a writable string.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/zorbu-test-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    root_ = fs::canonical(pattern).string();
}

TempTree::~TempTree() {
    std::error_code ignored;
    // Give every folder its write bit back so the removal reaches everything.
    for (auto it = fs::recursive_directory_iterator(root_, ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored)) {
        // The bits must be added before the iterator advances, since that is when it opens the
        // folder. Links are passed over because permissions would follow them and change a folder
        // outside the tree.
        if (it->is_directory(ignored) && !it->is_symlink(ignored))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::remove_all(root_, ignored);
}

std::string TempTree::Path(std::string_view relative) const {
    return root_ + "/" + std::string(relative);
}

void TempTree::WriteFile(std::string_view relative, std::string_view bytes) const {
    fixtures::WriteHostFile(Path(relative), bytes);
}

void TempTree::MakeFolder(std::string_view relative) const {
    // Creates missing parents too, and an existing folder is no error.
    fs::create_directories(Path(relative));
}

void TempTree::MakeReadOnly(std::string_view relative) const {
    const std::string path = Path(relative);
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) throw std::runtime_error("no such file: " + path);
    // Keeps the other mode bits: 0644 becomes 0444, and 0755 becomes 0555.
    chmod(path.c_str(), status.st_mode & ~static_cast<mode_t>(0222));
}

std::string ReadHostFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream bytes;
    // An empty file sets the output stream's fail bit here, yet str() still returns the empty
    // string wanted.
    bytes << in.rdbuf();
    return bytes.str();
}

bool HostFileExists(const std::string& path) {
    std::error_code ignored;
    // Looks at the link itself, so a dangling link counts as existing.
    return fs::exists(fs::symlink_status(path, ignored));
}

}  // namespace testing_support
