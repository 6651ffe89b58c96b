// The system calls a test build may replace, passed straight to the system.
#include "platform/win32/win32_calls.h"

#include <string>

namespace win32 {

// Two wrappers answer from what the system records about a file: one reads attributes and reparse
// tag through an open handle, the other weighs a path's security descriptor against the process's
// token. The first sets its outputs only on success. The second says false only when the access
// check itself completes and refuses; a failure on the way there counts as granted.
bool QueryAttributeTag(HANDLE handle, DWORD& attributes, DWORD& reparseTag) {
    FILE_ATTRIBUTE_TAG_INFO information{};
    if (!GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &information,
                                      sizeof information)) {
        return false;
    }
    attributes = information.FileAttributes;
    reparseTag = information.ReparseTag;
    return true;
}

bool GrantsAccess(const wchar_t* path, DWORD access) {
    const SECURITY_INFORMATION wanted =
        OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
    DWORD size = 0;
    // With no buffer the call fails but leaves the needed byte count in size, which stays 0 when
    // the descriptor cannot be read.
    GetFileSecurityW(path, wanted, nullptr, 0, &size);
    std::string security(size, '\0');
    if (size == 0 || !GetFileSecurityW(path, wanted, security.data(), size, &size)) return true;
    HANDLE process = nullptr;
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_DUPLICATE | TOKEN_QUERY, &process)) {
        return true;
    }
    // AccessCheck takes only an impersonation token, so the process's primary token is duplicated;
    // the copy stands alone and the original can be closed at once.
    const bool duplicated = DuplicateToken(process, SecurityImpersonation, &token) != 0;
    CloseHandle(process);
    if (!duplicated) return true;
    GENERIC_MAPPING mapping{FILE_GENERIC_READ, FILE_GENERIC_WRITE, FILE_GENERIC_EXECUTE,
                            FILE_ALL_ACCESS};
    PRIVILEGE_SET privileges{};
    DWORD privilegesSize = sizeof privileges;
    DWORD granted = 0;
    BOOL allowed = TRUE;
    const BOOL asked = AccessCheck(security.data(), token, access, &mapping, &privileges,
                                   &privilegesSize, &granted, &allowed);
    CloseHandle(token);
    return asked == 0 || allowed != 0;
}

}  // namespace win32
