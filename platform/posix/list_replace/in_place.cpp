// What decides between the list replaced whole and written in place, from what the host tells
// of the list and its folder.
#include "platform/posix/list_replace/in_place.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/posix/posix_calls.h"

namespace posix {

namespace {

constexpr const char* FolderTakesNoFile =
    "written in place: its folder takes no new file from the user running the program";
constexpr const char* OwnerNotGiven =
    "written in place: a new file could not be given its owner and group";
constexpr const char* ModeNotGiven =
    "written in place: a new file could not be given its permission bits";

// Whether a file's attributes answer that it has none of this name: none kept, or no
// attributes on this file system at all.
bool HasNoSuchAttribute(int error) {
    return error == ENODATA || error == ENOTSUP || error == EOPNOTSUPP;
}

// Whether the list is a mount point of its own (a file bind-mounted over its name), which a
// rename cannot replace: its mount is not its folder's. Where the host tells no mount, the
// devices tell a file mounted from another file system.
int IsMountedOver(int fd, const struct stat& status, int folder, bool& mounted) {
    struct statx file {};
    struct statx at {};
    if (SystemExtendedStatus(fd, "", AT_EMPTY_PATH, STATX_MNT_ID, &file) == 0 &&
        SystemExtendedStatus(folder, "", AT_EMPTY_PATH, STATX_MNT_ID, &at) == 0) {
        mounted =
            (file.stx_mask & at.stx_mask & STATX_MNT_ID) != 0
                ? file.stx_mnt_id != at.stx_mnt_id
                : file.stx_dev_major != at.stx_dev_major || file.stx_dev_minor != at.stx_dev_minor;
        return 0;
    }
    // No statx here (an older kernel, a sandbox's filter): the devices as fstat tells them.
    struct stat folderStatus {};
    if (SystemFstat(folder, &folderStatus) != 0) return -1;
    mounted = status.st_dev != folderStatus.st_dev;
    return 0;
}

bool InGroups(gid_t group) {
    if (group == getegid()) return true;
    // Asked once, in a check: as many groups as the account has, however many.
    const int wanted = SystemGroups(0, nullptr);
    if (wanted <= 0) return false;
    std::vector<gid_t> groups(static_cast<std::size_t>(wanted));
    const int count = SystemGroups(wanted, groups.data());
    for (int i = 0; i < count; ++i) {
        if (groups[static_cast<std::size_t>(i)] == group) return true;
    }
    return false;
}

// Whether a new file of this user could have the old one's owner and group.
bool OwnerCanBeGiven(const struct stat& status) {
    return geteuid() == 0 || (status.st_uid == geteuid() && InGroups(status.st_gid));
}

}  // namespace

int InPlaceReason(int fd, const struct stat& status, int folder, const char*& reason) {
    reason = nullptr;
    if (status.st_nlink > 1) {
        reason = "written in place: it has other hard links, which a new file would part from it";
        return 0;
    }
    // Beside "none" and "none kept here", an answer that fails (a device error) leaves it
    // unknown whether a replace would drop an ACL: the list cannot be examined.
    if (SystemFileAttribute(fd, "system.posix_acl_access", nullptr, 0) >= 0) {
        reason = "written in place: it carries an access ACL, which a new file would not have";
        return 0;
    }
    if (!HasNoSuchAttribute(errno)) return -1;
    bool mounted = false;
    if (IsMountedOver(fd, status, folder, mounted) != 0) return -1;
    if (mounted) {
        reason = "written in place: it is a mount point of its own, which a rename cannot replace";
    }
    return 0;
}

const char* InPlaceReason(Replacement replacement) {
    switch (replacement) {
        case Replacement::FolderRefuses:
            return FolderTakesNoFile;
        case Replacement::OwnerNotKept:
            return OwnerNotGiven;
        case Replacement::ModeNotKept:
            return ModeNotGiven;
        case Replacement::Made:
        case Replacement::Failed:
            break;
    }
    return nullptr;
}

int ForeseenInPlaceReason(int folder, const struct stat& old, const char*& reason) {
    reason = nullptr;
    if (SystemAccessAt(folder, ".", W_OK | X_OK, AT_EACCESS) != 0) {
        // As the run's own make of the new file: refused, it writes in place; failed, it stops.
        if (errno != EACCES && errno != EPERM) return -1;
        reason = FolderTakesNoFile;
        return 0;
    }
    if (!OwnerCanBeGiven(old)) reason = OwnerNotGiven;
    return 0;
}

}  // namespace posix
