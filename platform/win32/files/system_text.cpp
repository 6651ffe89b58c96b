// Names between the program's bytes and the system's characters, in the ANSI code page.
#include "platform/win32/files/system_text.h"

#include "platform/win32/windows_api.h"

namespace win32 {

bool ToSystemText(std::string_view bytes, std::wstring& text) {
    text.clear();
    if (bytes.empty()) return true;
    const int size = static_cast<int>(bytes.size());
    const int length =
        MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
    if (length <= 0) return false;
    text.resize(static_cast<std::size_t>(length));
    return MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, bytes.data(), size, text.data(),
                               length) == length;
}

bool ToProgramText(std::wstring_view text, std::string& bytes) {
    bytes.clear();
    if (text.empty()) return true;
    const int size = static_cast<int>(text.size());
    BOOL lossy = FALSE;
    // No best fit: a character the code page lacks must not come back as another name's byte.
    const int length = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), size, nullptr,
                                           0, nullptr, &lossy);
    if (length <= 0 || lossy) return false;
    bytes.resize(static_cast<std::size_t>(length));
    return WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), size, bytes.data(),
                               length, nullptr, &lossy) == length &&
           !lossy;
}

bool DriveCurrentDirectory(std::uint8_t drive, std::string& directory) {
    directory.clear();
    // "X:" alone is the drive's current directory, as the system keeps it for every drive.
    const wchar_t relative[] = {static_cast<wchar_t>(L'A' + drive), L':', L'\0'};
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetFullPathNameW(relative, static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (length == 0) return false;
        if (length < full.size()) {
            full.resize(length);
            break;
        }
        full.resize(length);
    }
    // The system's long form of a deep directory spells the same folder.
    if (full.rfind(L"\\\\?\\", 0) == 0) full.erase(0, 4);
    if (full.size() < 3 || full[1] != L':' || full[2] != L'\\') return false;
    while (full.size() > 3 && full.back() == L'\\') full.pop_back();
    return ToProgramText(full, directory);
}

}  // namespace win32
