// ExpandPath: drive, root and current directory put in front, then one pass that upper-cases
// and folds "\." and "\.." as text.
#include "fileio/expand_path.h"

#include "common/text_helpers.h"
#include "platform/host_services.h"

namespace {

bool EndsWith(const ShortText& text, std::string_view tail) {
    return text.View().size() >= tail.size() &&
           text.View().substr(text.View().size() - tail.size()) == tail;
}

void Truncate(ShortText& text, std::size_t length) {
    text.length = static_cast<std::uint8_t>(length);
}

// Drops a trailing "\." or a trailing "\.." with the component before it; ".." at the root
// (directly behind the colon) stays at the root.
void FoldDots(ShortText& copied) {
    if (EndsWith(copied, "\\.")) {
        Truncate(copied, copied.length - 2u);
    } else if (EndsWith(copied, "\\..")) {
        std::size_t end = copied.length - 3u;
        if (end > 0 && copied[end - 1] == ':') {
            Truncate(copied, end);
            return;
        }
        while (end > 0 && copied[end - 1] != '\\') --end;
        Truncate(copied, end > 0 ? end - 1 : 0);
    }
}

}  // namespace

ShortText ExpandPath(const ShortText& path) {
    char drive;
    std::string_view rest = path.View();
    if (path.length >= 2 && path[1] == ':') {
        drive = UpperCaseByte(path[0]);
        rest.remove_prefix(2);
    } else {
        drive = static_cast<char>('A' + platform::CurrentDrive());
    }

    ShortText result;
    result += drive;
    result += ':';
    if (rest.empty() || rest.front() != '\\') {
        result += '\\';
        ShortText directory;
        if (IsAsciiLetter(drive) &&
            platform::CurrentDirectoryOf(static_cast<std::uint8_t>(drive - 'A'), directory) &&
            !directory.Empty()) {
            result += directory;
            result += '\\';
        }
    }
    result += rest;

    ShortText copied;
    for (std::size_t i = 0; i < result.length; ++i) {
        const char byte = result[i];
        if (byte == '\\') FoldDots(copied);
        copied += UpperCaseByte(byte);
    }
    FoldDots(copied);
    if (EndsWith(copied, ":")) copied += '\\';
    return copied;
}
