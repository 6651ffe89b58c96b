// A fresh folder on the Windows side for one test, in the system's temporary folder.
#include "tests/platform/win32/scratch_folder.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>

#include "fixtures/host_file.h"
#include "platform/win32/windows_api.h"

namespace win32_testing {

namespace {

// Shared by all the folders of one process; with the process number in the name it keeps two
// folders alive at once, or two test programs, apart.
std::atomic<int> folderCount{0};

// In the system's long form, so folders deeper than 260 characters go too.
void RemoveTree(const std::wstring& path) {
    WIN32_FIND_DATAW entry{};
    const HANDLE search = FindFirstFileW((path + L"\\*").c_str(), &entry);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = entry.cFileName;
            if (name == L"." || name == L"..") continue;
            const std::wstring child = path + L"\\" + name;
            // A read-only file cannot be deleted, so the attribute goes first; the folder test
            // below still uses the attributes the search returned.
            SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
            if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
                RemoveTree(child);
            } else {
                DeleteFileW(child.c_str());
            }
        } while (FindNextFileW(search, &entry));
        // Closed before the removal below, since an open search handle would keep the folder from
        // going.
        FindClose(search);
    }
    RemoveDirectoryW(path.c_str());
}

}  // namespace

ScratchFolder::ScratchFolder() {
    char temporary[MAX_PATH + 1];
    const DWORD length = GetTempPathA(sizeof temporary, temporary);
    // On success the length leaves out the final null; a value above MAX_PATH is the size a larger
    // buffer would need, with no path written.
    if (length == 0 || length > MAX_PATH) throw std::runtime_error("no temporary folder");
    std::string base(temporary, length);
    if (base.back() == '\\') base.pop_back();
    // A name left by an earlier process with the same number makes the creation fail, and the next
    // count is tried: after zorbu-1234-0 comes zorbu-1234-1.
    for (int attempt = 0; attempt < 100; ++attempt) {
        path_ = base + "\\zorbu-" + std::to_string(GetCurrentProcessId()) + "-" +
                std::to_string(folderCount++);
        if (CreateDirectoryA(path_.c_str(), nullptr)) return;
    }
    throw std::runtime_error("cannot make a scratch folder in " + base);
}

ScratchFolder::~ScratchFolder() {
    RemoveTree(L"\\\\?\\" + std::wstring(path_.begin(), path_.end()));
}

void ScratchFolder::WriteFile(std::string_view relative, std::string_view bytes) const {
    fixtures::WriteHostFile(Path(relative), bytes);
}

std::string ScratchFolder::ReadFile(std::string_view relative) const {
    // Shares reading only, so this throws while a handle with write access is open; tests read
    // here after closing their output.
    const HANDLE file = CreateFileA(Path(relative).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot read " + Path(relative));
    std::string bytes;
    char chunk[4096];
    DWORD got = 0;
    // The leading colons reach the system's function, which the member of the same name hides. A
    // successful read of 0 bytes is the end of the file.
    while (::ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0)
        bytes.append(chunk, got);
    CloseHandle(file);
    return bytes;
}

void ScratchFolder::MakeFolder(std::string_view relative) const {
    CreateDirectoryA(Path(relative).c_str(), nullptr);
}

void ScratchFolder::MakeReadOnly(std::string_view relative) const {
    SetFileAttributesA(Path(relative).c_str(), FILE_ATTRIBUTE_READONLY);
}

std::vector<std::string> ScratchFolder::Names(std::string_view relative) const {
    std::vector<std::string> names;
    WIN32_FIND_DATAA entry{};
    const HANDLE search = FindFirstFileA((Path(relative) + "\\*").c_str(), &entry);
    // A folder that cannot be searched gives the same empty list as an empty one.
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        const std::string name = entry.cFileName;
        if (name != "." && name != "..") names.push_back(name);
    } while (FindNextFileA(search, &entry));
    FindClose(search);
    // The search order depends on the file system, and tests compare the whole list.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace win32_testing
