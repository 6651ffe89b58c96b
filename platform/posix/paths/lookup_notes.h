// The resolver's facts handed on to the operator's notes: after every lookup, and after an
// open or create refused what it found, so a stop or a warning says where the path stopped.
#pragma once

namespace platform {

// Tells the notes what the last lookup found, or where and why it stopped.
void TellLookup();

// The entry last resolved, (at, name), was listed but could not be followed (error): when it
// is a symbolic link that leads nowhere, or a loop, the notes are told so in place of the walk
// that found it.
void TellUnfollowedEntry(int at, const char* name, int error);

// After the host refused to open the entry (at, name) for want of permission: what the account
// running the program may do with it, said beside the refusal.
void TellRefusedAccount(int at, const char* name, bool writing);

}  // namespace platform
