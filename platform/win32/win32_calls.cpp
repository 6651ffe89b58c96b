// The system calls a test build may replace, passed straight to the system.
#include "platform/win32/win32_calls.h"

namespace win32 {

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

}  // namespace win32
