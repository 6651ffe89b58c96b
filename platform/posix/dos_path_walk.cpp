// The DOS path walk on POSIX: the path is made absolute and normalised as text on its drive,
// then each component is looked up in its host folder, exact spelling first.
#include "platform/posix/dos_path_walk.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdint>

#include "platform/host_services.h"
#include "platform/operator_notes.h"
#include "platform/posix/drives.h"
#include "platform/posix/folder_listing.h"
#include "platform/posix/host_errors.h"

namespace platform {

namespace {

// The normalised components of the path being walked, each behind a '/'; its capacity is kept
// from walk to walk.
std::string components;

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

bool IsDriveLetter(char byte) {
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
}

// "." stays where it is and ".." takes the component before it; at the root there is none, so
// no path ever leaves its drive's folder.
void AddComponent(std::string_view component) {
    if (component == ".") return;
    if (component == "..") {
        const std::size_t cut = components.rfind('/');
        components.resize(cut == std::string::npos ? 0 : cut);
        return;
    }
    components += '/';
    components += component;
}

void AddComponents(std::string_view text) {
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = start;
        while (end < text.size() && !IsSeparator(text[end])) ++end;
        if (end > start) AddComponent(text.substr(start, end - start));
        start = end + 1;
    }
}

// 0 or the errno of the query; an interrupted one is asked again.
int Query(const std::string& path, bool followLink, struct stat& status) {
    const int flags = followLink ? 0 : AT_SYMLINK_NOFOLLOW;
    while (fstatat(AT_FDCWD, path.c_str(), &status, flags) != 0) {
        if (errno != EINTR) return errno;
    }
    return 0;
}

DosError LookupError(int error, PathPart part) {
    return DosErrorFromErrno(error, HostCall::Lookup, part);
}

}  // namespace

DosError WalkDosPath(std::string_view dosPath, LastLink lastLink, HostTarget& target) {
    target.exists = false;
    KeepListingReserve();
    dosPath = dosPath.substr(0, dosPath.find('\0'));

    std::uint8_t drive = 0;
    std::string_view rest = dosPath;
    bool driveGiven = false;
    if (dosPath.size() >= 2 && dosPath[1] == ':' && IsDriveLetter(dosPath[0])) {
        drive = static_cast<std::uint8_t>((dosPath[0] & ~0x20) - 'A');
        rest.remove_prefix(2);
        driveGiven = true;
    }
    for (const char byte : rest) {
        if (IsInvalidNameByte(byte)) {
            notes::NoteInvalidName(rest);
            return LookupError(ENOENT, PathPart::Directory);
        }
    }
    if (!driveGiven) drive = CurrentDrive();
    const std::string* folder = DriveFolder(drive);
    if (folder == nullptr) {
        notes::NoteUnmappedDrive(static_cast<char>('A' + drive));
        return LookupError(ENOENT, PathPart::Directory);
    }
    notes::NoteWalkStart(static_cast<char>('A' + drive), *folder, DriveMappingSource(drive));

    components.clear();
    if (rest.empty() || !IsSeparator(rest.front())) AddComponents(DriveCurrentDirectory(drive));
    AddComponents(rest);

    // The root's components follow a bare '/', every other folder's a '/' of their own.
    target.path.assign(*folder == "/" ? std::string_view() : std::string_view(*folder));
    struct stat folderStatus {};
    if (Query(*folder, true, folderStatus) != 0 || !S_ISDIR(folderStatus.st_mode)) {
        notes::NoteRefusal(*folder, "the drive's folder is gone");
        return LookupError(ENOENT, PathPart::Directory);
    }

    const std::string_view all(components);
    std::size_t start = 0;
    while (start < all.size()) {
        std::size_t end = all.find('/', start + 1);
        if (end == std::string_view::npos) end = all.size();
        const std::string_view component = all.substr(start + 1, end - start - 1);
        const bool last = end == all.size();
        const PathPart part = last ? PathPart::Last : PathPart::Directory;
        const bool follow = !last || lastLink == LastLink::Follow;
        const std::size_t folderLength = target.path.size();

        struct stat status {};
        // Queries the entry under the spelling its folder holds. A dangling link met so leaves
        // the component missing, under the name the program gave.
        const auto querySpelling = [&](std::string_view spelling) {
            target.path.resize(folderLength);
            target.path += '/';
            target.path += spelling;
            const int result = Query(target.path, follow, status);
            if (result == ENOENT || result == ELOOP) {
                target.path.resize(folderLength + 1);
                target.path += component;
            }
            return result;
        };
        int error = 0;
        ListingMatch match = ListingMatch::None;
        std::string_view spelled;
        if (FindInKeptListing(folderStatus, component, match, spelled)) {
            // The folder is unchanged since it was read: its listing answers, and a spelling
            // that does not exist costs no query.
            if (match == ListingMatch::None) {
                target.path += '/';
                target.path += component;
                error = ENOENT;
            } else {
                error = querySpelling(spelled);
            }
        } else {
            target.path += '/';
            target.path += component;
            error = Query(target.path, follow, status);
            if (error == ENOENT) {
                // No entry of this exact spelling: look for one in another case.
                target.path.resize(folderLength);
                const int listError =
                    FindCaselessEntry(folderLength == 0 ? "/" : target.path.c_str(), folderStatus,
                                      component, match, spelled);
                if (listError != 0) {
                    notes::NoteUnreadableFolder(target.path, HostReason(listError));
                    return LookupError(listError, part);
                }
                if (match == ListingMatch::Other) {
                    error = querySpelling(spelled);
                } else {
                    target.path += '/';
                    target.path += component;  // none, or an exact entry that leads nowhere
                }
            }
        }
        if (error == ENOENT || error == ELOOP) {
            notes::NoteMissingComponent(std::string_view(target.path).substr(0, folderLength),
                                        component, !last);
            if (!last) return LookupError(error, PathPart::Directory);
            return DosError::None;  // the last component is missing: the caller decides
        }
        if (error != 0) {
            if (error == EACCES || error == EIO) {
                // The folder holding the component may not be searched or read.
                notes::NoteUnreadableFolder(std::string_view(target.path).substr(0, folderLength),
                                            HostReason(error));
            } else {
                notes::NoteRefusal(target.path, HostReason(error));
            }
            return LookupError(error, part);
        }
        if (!last) {
            if (!S_ISDIR(status.st_mode)) {
                notes::NoteNotAFolder(target.path);
                return LookupError(ENOTDIR, PathPart::Directory);
            }
            folderStatus = status;
        } else {
            target.exists = true;
            target.status = status;
        }
        start = end;
    }
    if (all.empty()) {
        // The path names the drive's folder itself, or its current directory.
        target.path.assign(*folder);
        target.exists = true;
        target.status = folderStatus;
    }
    notes::NoteResolved(target.path);
    return DosError::None;
}

}  // namespace platform
