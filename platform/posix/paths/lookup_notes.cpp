// The resolver's facts in the notes' terms: the drive and its mapping, the host folder reached
// and the component missing or refused there, a folder that could not be listed.
#include "platform/posix/paths/lookup_notes.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string>

#include "platform/operator_notes.h"
#include "platform/posix/drives/drives.h"
#include "platform/posix/host_errors.h"
#include "platform/posix/paths/path_resolver.h"
#include "platform/posix/posix_calls.h"

namespace platform {

namespace {

// Kept from lookup to lookup, so telling a found path costs no allocation.
std::string hostPath;

void JoinRefused(const LookupFacts& facts) {
    hostPath.assign(facts.hostFolder.empty() ? facts.driveFolder : facts.hostFolder);
    if (!facts.component.empty()) {
        if (hostPath != "/") hostPath += '/';
        hostPath += facts.component;
    }
}

// The link (at, path), known as linkPath, told with its target; false when it is not (or no
// longer) a link, or its target cannot be read: the caller then tells what it knows without it.
bool TellLink(int at, const char* path, const std::string& linkPath, bool loops) {
    char target[PATH_MAX];
    const ssize_t length = posix::SystemReadLinkAt(at, path, target, sizeof target);
    if (length < 0) return false;
    notes::NoteDanglingLink(linkPath, std::string_view(target, static_cast<std::size_t>(length)),
                            loops);
    return true;
}

// A missing component that is there as a symbolic link leading nowhere is told as one.
bool TellDanglingLink(const LookupFacts& facts) {
    if (facts.danglingLink.empty()) return false;
    return TellLink(AT_FDCWD, facts.danglingLink.c_str(), facts.danglingLink, facts.linkLoops);
}

}  // namespace

void TellLookup() {
    const LookupFacts& facts = LastLookupFacts();
    const auto letter = static_cast<char>('A' + facts.drive);
    if (!facts.driveMapped) {
        notes::NoteUnmappedDrive(letter);
    } else {
        notes::NoteWalkStart(letter, facts.driveFolder, DriveMappingSource(facts.drive));
        if (facts.invalidName) {
            notes::NoteInvalidName(facts.dosPath);
        } else if (facts.directoryTooDeep) {
            notes::NoteRefusal(facts.driveFolder,
                               "the current directory's DOS form passes 255 characters, so a "
                               "relative name on its drive is not found");
        } else if (!facts.stoppedShort) {
            ResolvedHostPath(hostPath);
            notes::NoteResolved(hostPath);
        } else if (facts.hostError != 0) {
            JoinRefused(facts);
            notes::NoteRefusal(hostPath, HostReason(facts.hostError));
        } else if (!TellDanglingLink(facts)) {
            notes::NoteMissingComponent(facts.hostFolder, facts.component, facts.componentIsFolder);
        }
    }
    // Said last, so a name not found for want of a listing is explained by it.
    if (facts.listingError != 0) {
        notes::NoteUnreadableFolder(facts.unlistedFolder, HostReason(facts.listingError));
    }
}

void TellUnfollowedEntry(int at, const char* name, int error) {
    if (error != ENOENT && error != ELOOP) return;
    ResolvedHostPath(hostPath);
    TellLink(at, name, hostPath, error == ELOOP);
}

void TellRefusedAccount(int at, const char* name, bool writing) {
    std::string who = "the account running zorbu (uid " + std::to_string(geteuid()) + ")";
    if (!writing) {
        who += " may not read it";
    } else if (posix::SystemAccessAt(at, name, R_OK, AT_EACCESS) == 0) {
        // Asked as the program is, with its effective user and groups.
        who += " may only read it";
    } else if (errno == EACCES) {
        who += " may neither read nor write it";
    } else {
        // Whether it may read it is not known: only the refusal is said.
        who += " may not write it";
    }
    notes::NoteRefusedAccount(who);
}

}  // namespace platform
