// The system's answers wine cannot be made to give. It makes no symbolic link or junction, so a
// file whose name starts with one of the words below is reported with that tag, as a real one
// would be on its handle, every other file as the system reports it. It keeps no access list of
// its own, so under a folder named KEPT nothing may be removed (NTFS's "Write" without
// "Modify"), and everything else is granted.
#include <cwctype>
#include <string>

#include "platform/win32/win32_calls.h"

namespace win32 {

namespace {

struct MadeTag {
    const wchar_t* word;
    DWORD tag;
};

constexpr MadeTag MadeTags[] = {
    {L"LINK", 0xA000000C},      // IO_REPARSE_TAG_SYMLINK
    {L"JUNCTION", 0xA0000003},  // IO_REPARSE_TAG_MOUNT_POINT
    {L"DEDUP", 0x80000013},     // IO_REPARSE_TAG_DEDUP
    {L"CLOUD", 0x9000001A},     // IO_REPARSE_TAG_CLOUD_6
};

bool StartsWith(std::wstring_view name, std::wstring_view word) {
    if (name.size() < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (std::towupper(name[i]) != word[i]) return false;
    }
    return true;
}

}  // namespace

bool QueryAttributeTag(HANDLE handle, DWORD& attributes, DWORD& reparseTag) {
    FILE_ATTRIBUTE_TAG_INFO information{};
    if (!GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &information,
                                      sizeof information)) {
        return false;
    }
    attributes = information.FileAttributes;
    reparseTag = information.ReparseTag;
    std::wstring path(1024, L'\0');
    const DWORD length =
        GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()), 0);
    if (length == 0 || length >= path.size()) return true;
    path.resize(length);
    const std::wstring_view name = std::wstring_view(path).substr(path.find_last_of(L'\\') + 1);
    for (const MadeTag& made : MadeTags) {
        if (StartsWith(name, made.word)) {
            attributes |= FILE_ATTRIBUTE_REPARSE_POINT;
            reparseTag = made.tag;
        }
    }
    return true;
}

bool GrantsAccess(const wchar_t* path, DWORD access) {
    const std::wstring_view text = path;
    const bool kept =
        text.find(L"\\KEPT\\") != std::wstring_view::npos || text.ends_with(L"\\KEPT");
    return !kept || (access & (DELETE | FILE_DELETE_CHILD)) == 0;
}

}  // namespace win32
