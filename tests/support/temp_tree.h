// A temporary host folder for one test, removed afterwards whatever modes were left on it.
#pragma once

#include <string>
#include <string_view>

namespace testing_support {

class TempTree {
  public:
    TempTree();
    ~TempTree();
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    // The folder's absolute host path, links resolved, without a trailing slash.
    const std::string& Root() const { return root_; }
    // Root() + "/" + relative.
    std::string Path(std::string_view relative) const;

    void WriteFile(std::string_view relative, std::string_view bytes) const;
    void MakeFolder(std::string_view relative) const;
    // Clears every write bit: the DOS read-only attribute.
    void MakeReadOnly(std::string_view relative) const;

  private:
    std::string root_;
};

// Whole-file helpers on host paths.
std::string ReadHostFile(const std::string& path);
bool HostFileExists(const std::string& path);

}  // namespace testing_support
