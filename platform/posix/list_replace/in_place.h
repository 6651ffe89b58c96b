// Whether the list is replaced whole or written in place: in place only where a replace would
// change more of it than its bytes (a second hard link, an access ACL, a mount of its own, an
// owner, group or permission bits a new file cannot be given) or cannot be made (a folder that
// takes no new file).
#pragma once

#include <sys/stat.h>

#include "platform/posix/list_replace/replaced_file.h"

namespace posix {

// Why the existing list, open as fd with this status in the folder (a handle on it), is
// written in place; nullptr where a replace changes nothing of it but its bytes. 0, or -1 with
// errno where the list or its folder cannot be asked (whether it carries an ACL, what it is
// mounted on).
int InPlaceReason(int fd, const struct stat& status, int folder, const char*& reason);

// Why a list is written in place whose replacement came back so; nullptr for Made and Failed.
const char* InPlaceReason(Replacement replacement);

// As a check foresees the replace, making nothing: why the list would be written in place
// because its folder takes no new file from this user or a new file could not have its owner
// and group; nullptr where neither. 0, or -1 with errno where the folder cannot be asked.
int ForeseenInPlaceReason(int folder, const struct stat& old, const char*& reason);

}  // namespace posix
