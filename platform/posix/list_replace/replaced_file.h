// A file written whole before it takes the place of the one it replaces: made with no name in
// the same folder (or, where the host cannot link such a file, under a name of the program's
// own that no DOS program can spell), and renamed over the old one only when every byte is in.
// Until then every reader sees the old file, or none; any other end leaves no new name.
#pragma once

#include <sys/stat.h>

#include <string_view>

namespace posix {

enum class Replacement {
    Made,
    FolderRefuses,  // the folder takes no new file from this user: written in place instead
    OwnerNotKept,   // the new file cannot have the old one's owner and group: the same
    ModeNotKept,    // nor its permission bits: the same
    Failed,         // errno says why
};

// Makes the new file in the folder to take name's place: folder is a handle on it, folderPath
// its host path. old is the status of the file replaced, whose permission bits, owner and
// group the new file gets; null where there is none (the new file is then writable by its
// owner whatever the umask). Names left by runs killed between their link and their rename
// are removed first. fd is the new file's descriptor when Made. The folder's handle stays the
// caller's, and is not needed until the publish.
Replacement MakeReplacement(int folder, std::string_view folderPath, std::string_view name,
                            const struct stat* old, int& fd);

// Whether fd is the replacement's new file.
bool IsReplacement(int fd);

// Puts the new file in the old one's place under its name, in the folder (a handle on it, the
// caller's), and closes it: 0, or -1 with errno, the old file (or none) left as it was and no
// new name in the folder.
int PublishReplacement(int fd, int folder);

// Closes the new file; no name of it is left.
void DropReplacement(int fd);

// The host error with which the last make, publish or drop could not remove the new file's
// temporary name, and that name (in the folder the file was made in); 0 where none was left.
int LeftTemporaryName(const char*& name);

// Removes the new file's temporary name, if it has one, at an end the program does not live
// past (an ending signal). Async-signal-safe.
void DropPendingName();

// The same at the process's own end, where a name that cannot be removed is told to the
// operator on standard error.
void DropPendingNameOrTell();

}  // namespace posix
