// DOS path text as every host reads it: separators, drive, the current directory in front,
// "." and "..", trailing dots and blanks, and the bytes no DOS name may hold.
#include "platform/dos_path.h"

#include "common/ascii_case.h"

namespace platform {

namespace {

bool IsSeparator(char byte) {
    return byte == '\\' || byte == '/';
}

bool IsInvalidNameByte(char byte) {
    const auto value = static_cast<unsigned char>(byte);
    if (value >= 1 && value <= 31) return true;
    switch (byte) {
        case '*':
        case '?':
        case '"':
        case '<':
        case '>':
        case '|':
        case ':':
            return true;
        default:
            return false;
    }
}

bool HasDrive(std::string_view text) {
    return text.size() >= 2 && text[1] == ':' && IsAsciiLetter(text[0]);
}

// "." stays where it is and ".." takes the component before it; at the root there is none, so
// no path ever leaves its drive's folder.
void Add(DosPath& path, std::string_view component) {
    if (component == ".") return;
    if (component == "..") {
        if (!path.ends.empty()) {
            path.ends.pop_back();
            path.names.resize(path.ends.empty() ? 0 : path.ends.back());
        }
        return;
    }
    path.names += component;
    path.ends.push_back(path.names.size());
}

// A host name keeps its spelling: the current directory is what the disk holds.
void AddHostComponents(DosPath& path, std::string_view text, char separator) {
    while (!text.empty()) {
        const std::size_t slash = text.find(separator);
        const std::string_view component = text.substr(0, slash);
        if (!component.empty()) Add(path, component);
        if (slash == std::string_view::npos) break;
        text.remove_prefix(slash + 1);
    }
}

// DOS drops a component's trailing dots and blanks; one made of nothing else names nothing.
bool AddDosComponent(DosPath& path, std::string_view component) {
    if (component == "." || component == "..") {
        Add(path, component);
        return true;
    }
    std::size_t length = component.size();
    while (length > 0 && (component[length - 1] == '.' || component[length - 1] == ' ')) --length;
    if (length == 0) return false;
    Add(path, component.substr(0, length));
    return true;
}

}  // namespace

std::uint8_t DriveOfDosPath(std::string_view text, std::uint8_t currentDrive) {
    text = text.substr(0, text.find('\0'));
    return HasDrive(text) ? static_cast<std::uint8_t>(UpperCaseByte(text[0]) - 'A') : currentDrive;
}

bool IsRelativeDosPath(std::string_view text) {
    text = text.substr(0, text.find('\0'));
    if (HasDrive(text)) text.remove_prefix(2);
    return text.empty() || !IsSeparator(text.front());
}

void ParseDosPath(std::string_view text, std::uint8_t currentDrive, const CurrentDirectory& current,
                  DosPath& path) {
    path.names.clear();
    path.ends.clear();
    path.verdict = DosPath::Verdict::Usable;
    text = text.substr(0, text.find('\0'));
    path.drive = DriveOfDosPath(text, currentDrive);
    if (HasDrive(text)) text.remove_prefix(2);
    for (const char byte : text) {
        if (IsInvalidNameByte(byte)) {
            path.verdict = DosPath::Verdict::InvalidName;
            return;
        }
    }
    if (IsRelativeDosPath(text)) {
        // The file found must be the file opened: a directory DOS cannot spell is not one a
        // relative name can be resolved against, as ExpandPath could not put it in front.
        if (!current.fitsDos) {
            path.verdict = DosPath::Verdict::DirectoryTooDeep;
            return;
        }
        AddHostComponents(path, current.hostForm, current.hostSeparator);
    }
    while (!text.empty()) {
        std::size_t end = 0;
        while (end < text.size() && !IsSeparator(text[end])) ++end;
        if (end > 0 && !AddDosComponent(path, text.substr(0, end))) {
            path.verdict = DosPath::Verdict::InvalidName;
            return;
        }
        text.remove_prefix(end == text.size() ? end : end + 1);
    }
}

}  // namespace platform
