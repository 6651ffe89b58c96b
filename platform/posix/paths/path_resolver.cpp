// The path resolver on POSIX: parse, then resolve each folder component against a kept
// folder or by a lookup, then the last component. A folder reached under watches on it and on
// every folder above it serves later lookups until a notice for it arrives; any other serves
// the lookup that resolved it, and a whole group of lookups (a search), only.
#include "platform/posix/paths/path_resolver.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "common/ascii_case.h"
#include "platform/dos_path.h"
#include "platform/host_services.h"
#include "platform/posix/drives/drives.h"
#include "platform/posix/host_errors.h"
#include "platform/posix/interrupted_calls.h"
#include "platform/posix/listings/change_notices.h"
#include "platform/posix/listings/folder_listing.h"
#include "platform/posix/posix_calls.h"

namespace platform {

namespace {

#if defined(O_PATH)
// A handle that names the folder without opening it for reading: no permission is asked.
constexpr int FolderHandleFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
constexpr int FolderHandleFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

// Far more than the folders of a run's few DOS paths; past it, the ones not in use go.
constexpr std::size_t NodeLimit = 48;

struct Node {
    bool used = false;
    int parent = -1;  // -1 for a drive's folder
    std::uint8_t drive = 0;
    std::string given;     // the component as the DOS path gave it
    std::string alias;     // another spelling given since that led to the same entry
    std::string hostPath;  // spelled as on disk
    int fd = -1;           // -1: reached by its host path
    int watch = -1;        // -1: serves the current lookup only
    bool entryAttributes = false;
    dev_t device = 0;
    ino_t inode = 0;
};

// A watch on a folder above a drive's folder, and the name in it that leads there: a notice
// for that name, or of the folder's own end, is a change to the drive's folder.
struct Ancestor {
    int watch = -1;
    int root = -1;
    std::string name;
};
// The resolver's state for the whole run.
struct Resolver {
    std::vector<Node> nodes;
    std::vector<Ancestor> ancestors;
    bool handlesScarce = false;
    int groupDepth = 0;
    unsigned lookups = 0;        // made so far in the run, a search counting as one
    bool entryReusable = false;  // the last lookup's entry is offered to the open that follows

    DosPath parsed;
    LookupFacts facts;
    int entryNode = -1;        // the folder that holds the last lookup's entry
    std::string entryName;     // the entry's name under entryNode's handle, or its whole host path
    std::string atName;        // the name At() hands to a call, under a handle or whole
    std::string ancestorPath;  // a folder above a drive's folder, while it is watched
    std::string linkPath;      // a link not followed, for the operator's note
    char procPath[48 + 256];
};

Resolver resolver;

// ---- Kept folders --------------------------------------------------------------------------

bool WatchInUse(int watch) {
    for (const Ancestor& ancestor : resolver.ancestors) {
        if (ancestor.watch == watch) return true;
    }
    for (const Node& node : resolver.nodes) {
        if (node.used && node.watch == watch) return true;
    }
    return false;
}

// The watches above a drive's folder go with it; one shared with another drive stays.
void ForgetAncestors(int root) {
    for (std::size_t at = resolver.ancestors.size(); at-- > 0;) {
        if (resolver.ancestors[at].root != root) continue;
        const int watch = resolver.ancestors[at].watch;
        resolver.ancestors.erase(resolver.ancestors.begin() + static_cast<std::ptrdiff_t>(at));
        if (!WatchInUse(watch)) RemoveWatch(watch);
    }
}

// Watches every folder above the drive's folder, from the root down, each before the next is
// looked up by its path: a rename, removal or replacement of any of them from then on is
// told. False, with none kept, when one cannot be had.
bool WatchAncestors(std::size_t index) {
    const std::string& path = resolver.nodes[index].hostPath;
    const int root = static_cast<int>(index);
    for (std::size_t slash = 0; slash != std::string::npos && slash + 1 < path.size();) {
        const std::size_t next = path.find('/', slash + 1);
        resolver.ancestorPath.assign(path, 0, slash == 0 ? 1 : slash);
        Ancestor ancestor;
        ancestor.root = root;
        ancestor.watch = WatchAncestor(resolver.ancestorPath.c_str());
        if (ancestor.watch < 0) {
            ForgetAncestors(root);
            return false;
        }
        ancestor.name.assign(path, slash + 1,
                             next == std::string::npos ? std::string::npos : next - slash - 1);
        resolver.ancestors.push_back(std::move(ancestor));
        slash = next;
    }
    return true;
}

std::string_view OnDiskName(const Node& node) {
    return std::string_view(node.hostPath).substr(node.hostPath.rfind('/') + 1);
}

void Drop(std::size_t index);

// The folders kept below the one at index go: all of them, or with a name, those under it.
void DropChildren(std::size_t index, std::string_view name) {
    for (std::size_t child = 0; child < resolver.nodes.size(); ++child) {
        const Node& node = resolver.nodes[child];
        if (node.used && node.parent == static_cast<int>(index) &&
            (name.empty() || OnDiskName(node) == name)) {
            Drop(child);
        }
    }
}

void Drop(std::size_t index) {
    DropChildren(index, {});
    Node& node = resolver.nodes[index];
    if (node.fd >= 0) posix::SystemClose(node.fd);
    // The folder's listing stays: it serves again only while the folder's times are those it
    // was read with, or once a new watch has been set (which forgets it first).
    const int watch = node.watch;
    node.used = false;
    node.fd = -1;
    node.watch = -1;
    if (!WatchInUse(watch)) RemoveWatch(watch);
    if (node.parent < 0) ForgetAncestors(static_cast<int>(index));
}

void DropAll() {
    resolver.entryReusable = false;
    for (std::size_t index = 0; index < resolver.nodes.size(); ++index) {
        if (resolver.nodes[index].used && resolver.nodes[index].parent < 0) Drop(index);
    }
    ForgetAllListings();
}

void DropUnwatched() {
    for (std::size_t index = 0; index < resolver.nodes.size(); ++index) {
        if (resolver.nodes[index].used && resolver.nodes[index].watch < 0) Drop(index);
    }
}

// A notice costs the one name it tells of: the kept listing takes the change in, and only a
// kept folder under that name is looked up again.
void Changed(const Notice& notice) {
    // Dropping a drive's folder takes its resolver.ancestors out of the list: look again each time.
    for (bool dropped = true; dropped;) {
        dropped = false;
        for (const Ancestor& ancestor : resolver.ancestors) {
            if (ancestor.watch == notice.watch &&
                (notice.kind == Notice::Kind::Gone || notice.name == ancestor.name)) {
                Drop(static_cast<std::size_t>(ancestor.root));
                dropped = true;
                break;
            }
        }
    }
    for (std::size_t index = 0; index < resolver.nodes.size(); ++index) {
        Node& node = resolver.nodes[index];
        if (!node.used || node.watch != notice.watch) continue;
        switch (notice.kind) {
            case Notice::Kind::Gone:
                // A folder renamed keeps its watch, which goes with the folder's node.
                Drop(index);
                break;
            case Notice::Kind::Added:
                ListingAdded(node.device, node.inode, notice.name,
                             notice.isFolder ? DT_DIR : DT_UNKNOWN);
                DropChildren(index, notice.name);
                break;
            case Notice::Kind::Removed:
                ListingRemoved(node.device, node.inode, notice.name);
                DropChildren(index, notice.name);
                break;
            case Notice::Kind::Changed:
                DropChildren(index, notice.name);
                break;
        }
        return;
    }
}

void StartLookup() {
    if (resolver.nodes.capacity() < NodeLimit + 1) resolver.nodes.reserve(NodeLimit + 1);
    if (resolver.groupDepth > 0) return;
    if (resolver.lookups < ~0u) ++resolver.lookups;
    posix::LookupBegins(resolver.lookups);
    if (!TakeNotices(Changed)) DropAll();
    DropUnwatched();
}

bool OnChainOf(std::size_t index, int below) {
    for (int at = below; at >= 0; at = resolver.nodes[static_cast<std::size_t>(at)].parent) {
        if (at == static_cast<int>(index)) return true;
    }
    return false;
}

std::size_t FreeSlot(int inUse) {
    std::size_t used = 0;
    for (const Node& node : resolver.nodes) used += node.used ? 1 : 0;
    if (used >= NodeLimit) {
        for (std::size_t index = 0; index < resolver.nodes.size(); ++index) {
            if (resolver.nodes[index].used && !OnChainOf(index, inUse)) Drop(index);
        }
    }
    for (std::size_t index = 0; index < resolver.nodes.size(); ++index) {
        if (!resolver.nodes[index].used) return index;
    }
    resolver.nodes.emplace_back();
    return resolver.nodes.size() - 1;
}

// ---- Host calls on a folder ----------------------------------------------------------------

void Join(std::string& into, const std::string& folder, std::string_view name) {
    into.assign(folder == "/" ? std::string_view() : std::string_view(folder));
    into += '/';
    into += name;
}

// Where a name in the folder is opened from: (handle, name) or (AT_FDCWD, whole path).
int At(const Node& node, std::string_view name, const char*& path) {
    if (node.fd >= 0) {
        resolver.atName.assign(name);
        path = resolver.atName.c_str();
        return node.fd;
    }
    Join(resolver.atName, node.hostPath, name);
    path = resolver.atName.c_str();
    return AT_FDCWD;
}

int StatusAt(const Node& node, std::string_view name, bool follow, struct stat& status) {
    const char* path = nullptr;
    const int at = At(node, name, path);
    const int flags = follow ? 0 : AT_SYMLINK_NOFOLLOW;
    if (posix::RestartInterrupted([&] { return posix::SystemFstatAt(at, path, &status, flags); }) !=
        0) {
        return errno;
    }
    return 0;
}

int FolderStatus(const Node& node, struct stat& status) {
    if (node.fd < 0) return StatusAt(node, ".", true, status);
    if (posix::RestartInterrupted([&] { return posix::SystemFstat(node.fd, &status); }) != 0) {
        return errno;
    }
    return 0;
}

int OpenFolderHandle(int at, const char* path) {
    return posix::RestartInterrupted(
        [&] { return posix::SystemOpenAt(at, path, FolderHandleFlags, 0); });
}

Freshness FreshnessOf(const Node& node) {
    return node.watch >= 0 ? Freshness::Notices : Freshness::Times;
}

// The entry of the folder that a name stands for: its spelling, or ENOENT. Exact spelling
// first; with notices, the kept listing answers both.
int Spelling(const Node& folder, std::string_view given, std::string_view& spelled,
             unsigned char& kind) {
    struct stat status {};
    status.st_dev = folder.device;
    status.st_ino = folder.inode;
    const Freshness freshness = FreshnessOf(folder);
    if (freshness == Freshness::Times) {
        const int error = FolderStatus(folder, status);
        if (error != 0) return error;
    }
    const char* path = folder.fd >= 0 ? "." : folder.hostPath.c_str();
    ListingMatch match = ListingMatch::None;
    const int error = FindCaselessEntry(folder.fd >= 0 ? folder.fd : AT_FDCWD, path, status,
                                        freshness, given, match, spelled, kind);
    if (error != 0) {
        resolver.facts.unlistedFolder = folder.hostPath;
        resolver.facts.listingError = error;
        // A name spelled exactly as on disk is still found where no listing can be had.
        struct stat exact {};
        if (StatusAt(folder, given, true, exact) != 0) return error;
        spelled = given;
        kind = DT_UNKNOWN;
        return 0;
    }
    return match == ListingMatch::None ? ENOENT : 0;
}

// ---- Where a walk stops --------------------------------------------------------------------

// Records where the walk stopped short of an entry to use: in folder (null: before any folder
// of the drive), at the component missing there (hostError 0) or refused by the host. A path
// whose last entry is missing, or whose entry is then refused, stops so without failing.
// Kept out of line: stops are rare, and GCC 12 at -O3 warns falsely (-Wrestrict) on the string
// copies inlined.
[[gnu::noinline]] void RecordStop(const Node* folder, std::string_view component, bool isFolder,
                                  int hostError) {
    resolver.facts.stoppedShort = true;
    if (folder != nullptr) resolver.facts.hostFolder = folder->hostPath;
    resolver.facts.component.assign(component);
    resolver.facts.componentIsFolder = isFolder;
    resolver.facts.hostError = hostError;
}

// A lookup that fails: where it stopped is recorded, and its error returned.
DosError Fail(DosError error, const Node* folder, std::string_view component, bool isFolder,
              int hostError) {
    RecordStop(folder, component, isFolder, hostError);
    return error;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (UpperCaseByte(a[i]) != UpperCaseByte(b[i])) return false;
    }
    return true;
}

// The entry at hostPath is a symbolic link that could not be followed.
void NoteUnfollowedLink(const std::string& hostPath, int error) {
    resolver.facts.danglingLink = hostPath;
    resolver.facts.linkLoops = error == ELOOP;
}

bool Missing(int error) {
    return error == ENOENT || error == ELOOP || error == ENOTDIR;
}

// ---- Folders -------------------------------------------------------------------------------

void Watch(std::size_t index) {
    Node& node = resolver.nodes[index];
    node.watch = -1;
    if (node.parent < 0) {
        // Without a watch on every folder above it, the drive's folder is looked up by its
        // path at each lookup.
        if (WatchAncestors(index)) node.watch = WatchFolder(node.hostPath.c_str());
    } else {
        Node& parent = resolver.nodes[static_cast<std::size_t>(node.parent)];
        if (parent.watch < 0 || parent.fd < 0) return;
        // The parent's watch must also see its entries' attributes: a folder below that loses
        // its search permission is looked up again.
        if (!parent.entryAttributes) {
            if (!WatchHoldsFolder(parent.fd, parent.watch, true)) return;
            parent.entryAttributes = true;
        }
        const std::string_view name = OnDiskName(node);
        std::snprintf(resolver.procPath, sizeof resolver.procPath, "/proc/self/fd/%d/%.*s",
                      parent.fd, static_cast<int>(name.size()), name.data());
        node.watch = WatchFolder(resolver.procPath);
    }
}

// The node's handle (or path), status and watch; errno on resolver.facts. The watch comes first,
// so that a change made before the status is taken is noticed.
int Settle(std::size_t index, int at, const char* path) {
    Node& node = resolver.nodes[index];
    if (!resolver.handlesScarce) {
        Watch(index);
        // A handle refused for any reason (O_PATH not allowed, as under some sandboxes, or
        // no descriptor free) leaves the folder to be reached by its path, whose status tells
        // whether it is there at all.
        node.fd = OpenFolderHandle(at, path);
    }
    struct stat status {};
    int error = 0;
    if (node.fd >= 0) {
        error = FolderStatus(node, status);
    } else {
        if (posix::RestartInterrupted([&] {
                return posix::SystemFstatAt(AT_FDCWD, node.hostPath.c_str(), &status, 0);
            }) != 0) {
            error = errno;
        }
        if (error == 0 && !S_ISDIR(status.st_mode)) error = ENOTDIR;
    }
    if (error != 0) return error;
    node.device = status.st_dev;
    node.inode = status.st_ino;
    if (node.watch >= 0) {
        const bool sameDevice =
            node.parent >= 0 &&
            resolver.nodes[static_cast<std::size_t>(node.parent)].device == status.st_dev;
        // A drive's folder has no watched folder above it to tell of its replacement between
        // the watch and the handle: the watch must be the one on the folder held.
        if (node.fd < 0 || (!sameDevice && !ReportsChanges(node.fd)) ||
            (node.parent < 0 && !WatchHoldsFolder(node.fd, node.watch, false))) {
            RemoveWatch(node.watch);
            node.watch = -1;
        }
    }
    // A listing read before the watch is not known to be current; without a watch, a kept
    // listing serves while the folder's times are those it was read with.
    if (node.watch >= 0) ForgetListing(node.device, node.inode);
    return 0;
}

int Root(std::uint8_t drive, int& index) {
    for (std::size_t at = 0; at < resolver.nodes.size(); ++at) {
        if (resolver.nodes[at].used && resolver.nodes[at].parent < 0 &&
            resolver.nodes[at].drive == drive) {
            index = static_cast<int>(at);
            return 0;
        }
    }
    const std::string* folder = DriveFolder(drive);
    const std::size_t slot = FreeSlot(-1);
    Node& node = resolver.nodes[slot];
    node = Node{};
    node.used = true;
    node.drive = drive;
    node.hostPath = *folder;
    const int error = Settle(slot, AT_FDCWD, folder->c_str());
    if (error != 0) {
        Drop(slot);
        return error;
    }
    index = static_cast<int>(slot);
    return 0;
}

// A kept child of the folder, by the spelling given or, failing that, spelled on disk.
int KeptChild(int parentIndex, std::string_view given, std::string_view spelled) {
    for (std::size_t at = 0; at < resolver.nodes.size(); ++at) {
        const Node& node = resolver.nodes[at];
        if (!node.used || node.parent != parentIndex) continue;
        if (node.given == given || node.alias == given) return static_cast<int>(at);
        if (!spelled.empty() && OnDiskName(node) == spelled) {
            // The same folder under another spelling: one watch, one handle for both.
            resolver.nodes[at].alias.assign(given);
            return static_cast<int>(at);
        }
    }
    return -1;
}

int Child(int parentIndex, std::string_view given, int& index) {
    index = KeptChild(parentIndex, given, {});
    if (index >= 0) return 0;
    const Node& parent = resolver.nodes[static_cast<std::size_t>(parentIndex)];
    std::string_view spelled = given;
    int error = ENOENT;
    if (parent.watch < 0) {
        // Without notices the exact spelling is asked first, and the listing only after.
        struct stat status {};
        error = StatusAt(parent, given, true, status);
        if (error == 0 && !S_ISDIR(status.st_mode)) return ENOTDIR;
        if (error == ELOOP) {
            Join(resolver.linkPath, parent.hostPath, given);
            NoteUnfollowedLink(resolver.linkPath, error);
        }
        if (error != 0 && error != ENOENT) return error;
    }
    if (error != 0) {
        unsigned char kind = DT_UNKNOWN;
        error = Spelling(parent, given, spelled, kind);
        if (error != 0) return error;
    }
    index = KeptChild(parentIndex, given, spelled);
    if (index >= 0) return 0;
    const std::size_t slot = FreeSlot(parentIndex);
    Node& node = resolver.nodes[slot];
    const Node& above = resolver.nodes[static_cast<std::size_t>(parentIndex)];
    node = Node{};
    node.used = true;
    node.parent = parentIndex;
    node.drive = above.drive;
    node.given.assign(given);
    Join(node.hostPath, above.hostPath, spelled);
    const char* path = nullptr;
    const int at = At(above, spelled, path);
    error = Settle(slot, at, path);
    if (error != 0) {
        // The folder holds the name, but it does not lead to a folder: a link that leads
        // nowhere, or a loop of them.
        if (error == ENOENT || error == ELOOP) NoteUnfollowedLink(node.hostPath, error);
        Drop(slot);
        return error;
    }
    index = static_cast<int>(slot);
    return 0;
}

// ---- The last component ----------------------------------------------------------------------

int Entry(const Node& folder, std::string_view given, bool follow, Learn learn,
          ResolvedEntry& entry) {
    std::string_view spelled = given;
    int error = 0;
    entry.statusKnown = true;
    if (folder.watch < 0) {
        error = StatusAt(folder, given, follow, entry.status);
        if (error == ELOOP) {
            Join(resolver.linkPath, folder.hostPath, given);
            NoteUnfollowedLink(resolver.linkPath, error);
        }
        if (error != ENOENT) {
            entry.exists = error == 0;
            resolver.entryName.assign(given);
            return error;
        }
    }
    unsigned char kind = DT_UNKNOWN;
    error = Spelling(folder, given, spelled, kind);
    const bool listed = error == 0;
    if (error == 0 && learn == Learn::NameOnly && folder.watch >= 0) {
        entry.statusKnown = false;
        entry.listedKind = kind;
    } else if (error == 0) {
        error = StatusAt(folder, spelled, follow, entry.status);
    }
    if (error == ENOENT || error == ELOOP) {
        // The folder holds the name, but following it fails: a link that leads nowhere.
        if (listed) {
            Join(resolver.linkPath, folder.hostPath, spelled);
            NoteUnfollowedLink(resolver.linkPath, error);
        }
        spelled = given;
    }
    entry.exists = error == 0;
    resolver.entryName.assign(spelled);
    return error;
}

}  // namespace

DosError ResolveDosPath(std::string_view dosPath, LastLink lastLink, ResolvedEntry& entry,
                        Learn learn) {
    entry = ResolvedEntry{};
    resolver.entryNode = -1;
    resolver.entryReusable = false;
    resolver.facts.stoppedShort = false;
    resolver.facts.unlistedFolder.clear();
    resolver.facts.listingError = 0;
    resolver.facts.danglingLink.clear();
    KeepListingReserve();
    StartLookup();

    dosPath = dosPath.substr(0, dosPath.find('\0'));
    resolver.facts.dosPath.assign(dosPath);
    const std::uint8_t drive = DriveOfDosPath(dosPath, CurrentDrive());
    resolver.facts.drive = drive;
    const std::string* driveFolder = DriveFolder(drive);
    resolver.facts.driveMapped = driveFolder != nullptr;
    resolver.facts.driveFolder.assign(driveFolder != nullptr ? *driveFolder : std::string());
    resolver.facts.invalidName = false;
    resolver.facts.directoryTooDeep = false;
    resolver.facts.hostFolder.clear();
    resolver.facts.refusedMode = 0;

    CurrentDirectory current;
    if (driveFolder != nullptr) {
        current.hostForm = DriveCurrentDirectory(drive);
        current.fitsDos = CurrentDirectoryFitsDos(drive);
    }
    ParseDosPath(dosPath, CurrentDrive(), current, resolver.parsed);
    if (resolver.parsed.verdict != DosPath::Verdict::Usable) {
        resolver.facts.invalidName = resolver.parsed.verdict == DosPath::Verdict::InvalidName;
        resolver.facts.directoryTooDeep =
            resolver.parsed.verdict == DosPath::Verdict::DirectoryTooDeep;
        return Fail(DosError::PathNotFound, nullptr, {}, true, 0);
    }
    if (driveFolder == nullptr) return Fail(DosError::PathNotFound, nullptr, {}, true, 0);

    int folder = -1;
    int error = Root(drive, folder);
    if (error != 0) {
        // The drive's folder has gone.
        return Fail(DosError::PathNotFound, nullptr, {}, true, error);
    }
    const std::size_t count = resolver.parsed.Count();
    for (std::size_t index = 0; index + 1 < count; ++index) {
        const std::string_view component = resolver.parsed.Component(index);
        int child = -1;
        error = Child(folder, component, child);
        if (error != 0) {
            const Node* at = &resolver.nodes[static_cast<std::size_t>(folder)];
            if (Missing(error)) return Fail(DosError::PathNotFound, at, component, true, 0);
            return Fail(DosErrorFromErrno(error, HostCall::Lookup, PathPart::Directory), at,
                        component, true, error);
        }
        folder = child;
    }
    const Node& holder = resolver.nodes[static_cast<std::size_t>(folder)];
    resolver.entryNode = folder;
    if (count == 0) {
        // The path names the drive's folder itself, or its current directory.
        error = FolderStatus(holder, entry.status);
        if (error != 0) return Fail(DosError::PathNotFound, &holder, {}, true, error);
        entry.statusKnown = true;
        resolver.entryName.assign(1, '.');  // GCC 12 -O3 warns falsely (-Wrestrict) on assign(".")
        entry.exists = true;
    } else {
        const std::string_view last = resolver.parsed.Component(count - 1);
        error = Entry(holder, last, lastLink == LastLink::Follow, learn, entry);
        if (error != 0 && error != ENOENT && error != ELOOP) {
            return Fail(DosErrorFromErrno(error, HostCall::Lookup, PathPart::Last), &holder, last,
                        false, error);
        }
        if (!entry.exists) RecordStop(&holder, last, false, 0);
    }
    if (holder.fd >= 0) {
        entry.folder = holder.fd;
    } else {
        entry.folder = AT_FDCWD;
        // The whole host path, spelled in place: the folder's path and a slash before the name.
        resolver.entryName.insert(0, 1, '/');
        if (holder.hostPath != "/") resolver.entryName.insert(0, holder.hostPath);
    }
    entry.name = resolver.entryName.c_str();
    return DosError::None;
}

void OfferEntryToOpen() {
    resolver.entryReusable = true;
}

bool ResolvedAgain(std::string_view dosPath) {
    const bool again =
        resolver.entryReusable &&
        SameIgnoringCase(dosPath.substr(0, dosPath.find('\0')), resolver.facts.dosPath);
    resolver.entryReusable = false;
    return again;
}

const LookupFacts& LastLookupFacts() {
    return resolver.facts;
}

void NoteRefusal(int error, mode_t mode) {
    const std::string_view last = resolver.parsed.Count() == 0
                                      ? std::string_view()
                                      : resolver.parsed.Component(resolver.parsed.Count() - 1);
    const Node* holder = resolver.entryNode < 0
                             ? nullptr
                             : &resolver.nodes[static_cast<std::size_t>(resolver.entryNode)];
    RecordStop(holder, last, false, error);
    resolver.facts.refusedMode = mode;
}

void ResolvedHostPath(std::string& path) {
    path.clear();
    if (resolver.entryNode < 0) return;
    const Node& holder = resolver.nodes[static_cast<std::size_t>(resolver.entryNode)];
    if (holder.fd < 0) {
        path = resolver.entryName;
    } else if (resolver.entryName == ".") {
        path = holder.hostPath;
    } else {
        Join(path, holder.hostPath, resolver.entryName);
    }
}

void BeginLookupGroup() {
    StartLookup();
    ++resolver.groupDepth;
}

void EndLookupGroup() {
    if (resolver.groupDepth > 0) --resolver.groupDepth;
}

bool GiveUpKeptHandles() {
    bool any = NoticesAvailable();
    for (const Node& node : resolver.nodes) any = any || (node.used && node.fd >= 0);
    DropAll();
    StopNotices();
    any = GiveUpListingReserve() || any;
    resolver.handlesScarce = true;
    return any;
}

void ResetResolverForTesting(bool useNotices) {
    DropAll();
    resolver.handlesScarce = false;
    resolver.groupDepth = 0;
    UseNoticesForTesting(useNotices);
}

}  // namespace platform
