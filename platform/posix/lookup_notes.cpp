// The resolver's facts in the notes' terms: the drive and its mapping, the host folder reached
// and the component missing or refused there, a folder that could not be listed.
#include "platform/posix/lookup_notes.h"

#include <string>

#include "platform/operator_notes.h"
#include "platform/posix/drives.h"
#include "platform/posix/host_errors.h"
#include "platform/posix/path_resolver.h"

namespace platform {

namespace {

// Kept from lookup to lookup, so telling a found path costs no allocation.
std::string hostPath;

void JoinRefused(const LookupFailure& failure) {
    hostPath.assign(failure.hostFolder.empty() ? failure.driveFolder : failure.hostFolder);
    if (!failure.component.empty()) {
        if (hostPath != "/") hostPath += '/';
        hostPath += failure.component;
    }
}

}  // namespace

void TellLookup() {
    const LookupFailure& failure = LastLookupFailure();
    const auto letter = static_cast<char>('A' + failure.drive);
    if (!failure.driveMapped) {
        notes::NoteUnmappedDrive(letter);
    } else {
        notes::NoteWalkStart(letter, failure.driveFolder, DriveMappingSource(failure.drive));
        if (failure.invalidName) {
            notes::NoteInvalidName(failure.dosPath);
        } else if (failure.directoryTooDeep) {
            notes::NoteRefusal(failure.driveFolder,
                               "the current directory's DOS form passes 255 characters, so a "
                               "relative name on its drive is not found");
        } else if (!failure.failed) {
            ResolvedHostPath(hostPath);
            notes::NoteResolved(hostPath);
        } else if (failure.hostError != 0) {
            JoinRefused(failure);
            notes::NoteRefusal(hostPath, HostReason(failure.hostError));
        } else {
            notes::NoteMissingComponent(failure.hostFolder, failure.component,
                                        failure.componentIsFolder);
        }
    }
    // Said last, so a name not found for want of a listing is explained by it.
    if (failure.listingError != 0) {
        notes::NoteUnreadableFolder(failure.unlistedFolder, HostReason(failure.listingError));
    }
}

}  // namespace platform
