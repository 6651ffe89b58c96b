// A fresh folder on the Windows side for one test, named by its DOS path and removed
// afterwards with everything in it, read-only files included.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace win32_testing {

class ScratchFolder {
  public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // The folder's full DOS path, without a trailing backslash.
    const std::string& Path() const { return path_; }
    std::string Path(std::string_view relative) const {
        return path_ + "\\" + std::string(relative);
    }

    void WriteFile(std::string_view relative, std::string_view bytes) const;
    std::string ReadFile(std::string_view relative) const;
    void MakeFolder(std::string_view relative) const;
    // Sets the system's read-only attribute.
    void MakeReadOnly(std::string_view relative) const;
    // The names the folder holds, sorted, without "." and "..".
    std::vector<std::string> Names(std::string_view relative = ".") const;

  private:
    std::string path_;
};

}  // namespace win32_testing
