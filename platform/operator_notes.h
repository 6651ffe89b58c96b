// What the walk and the host calls learn, kept for the operator's notes on standard error, and
// said in the host's terms: the host path reached, the component missing, the host's reason,
// the drive mapping; with the file operation that failed, the reason for a stop. The run's own
// facts and warnings are the generator's (run_notes); these are the facts they are told by.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace notes {

// ---- Facts of the host ---------------------------------------------------------------------
// The host layer records what it met while resolving a path or serving a file. Each walk
// starts afresh: the last one's facts are the ones a failure that follows it is explained by.

// A walk began on this drive ('C'), whose host folder is folder; source says where the mapping
// comes from ("DOSDRIVE_C", or why it is the default), empty where the system keeps drives.
void NoteWalkStart(char drive, std::string_view folder, std::string_view source);
// The drive of the path is not mapped.
void NoteUnmappedDrive(char drive);
// The path holds a name DOS cannot spell.
void NoteInvalidName(std::string_view component);
// The host folder reached holds no entry of this name; folderWanted when the path went on.
void NoteMissingComponent(std::string_view hostFolder, std::string_view component,
                          bool folderWanted);
// The entry at hostPath is in the way of a folder.
void NoteNotAFolder(std::string_view hostPath);
// The host path reached refused, for the reason given (the host's words, or a rule's).
void NoteRefusal(std::string_view hostPath, std::string_view reason);
// Who was refused, said after the reason and the access asked ("the account running zorbu
// (uid 65534) may only read it"); belongs to the refusal just noted.
void NoteRefusedAccount(std::string_view who);
// The refusal just noted is for what the entry is (a folder, a FIFO), which no access would
// open: the access asked goes unsaid.
void NoteRefusedWhateverTheAccess();
// The entry at linkPath is a symbolic link to target that leads nowhere (loop: a loop of
// links); the walk counts it as missing.
void NoteDanglingLink(std::string_view linkPath, std::string_view target, bool loop);
// A PATH entry, in DOS form as a DOS program sees it, whose host form was resolved (through a
// symbolic link, or a ".."): the entry as the host has it and where it leads. Said beside the
// places searched along PATH.
void NotePathEntryLink(std::string_view dosEntry, std::string_view hostEntry,
                       std::string_view leadsTo);
// The walk reached hostPath, which exists (or, as the last component, is to be made).
void NoteResolved(std::string_view hostPath);
// A folder could not be read while a name was looked up in it: a warning, once per folder,
// and the walk's fact.
void NoteUnreadableFolder(std::string_view hostFolder, std::string_view reason);
// The new list's temporary name at hostPath could not be removed when the run gave the list up:
// a warning, kept for the run's end; or, at the end itself, appended to out as its line.
void NoteLeftTemporaryName(std::string_view hostPath, std::string_view reason);
void AppendLeftTemporaryName(std::string& out, std::string_view hostPath, std::string_view reason);
// A DOSDRIVE_ variable that maps nothing: why, and what it leaves.
void NoteUnusableDriveVariable(std::string_view name, std::string_view value, std::string_view why,
                               std::string_view leaves);
// Forgets the warnings about drive variables, as they are read again.
void ForgetDriveVariables();
// The display went without something the host would not give (the terminal's settings not put
// back, a signal's handling not set): a warning, its text after "warning: ".
void NoteDisplayWarning(std::string_view text);

// ---- Facts of the file layer ----------------------------------------------------------------

enum class Operation : std::uint8_t { Opening, Creating, Reading, Writing, Closing };

// A mark taken before a host call: facts recorded after it belong to that call.
std::uint32_t Mark();
// A file operation failed with this number; facts recorded since the mark explain it. asked is
// what the call asked that the operator may not expect ("; it is opened for reading and
// writing, ..."), said after a refusal that is not for what the entry is; only its view is
// kept, so it is a constant.
void NoteFailedOperation(Operation operation, std::string_view dosName, std::uint16_t number,
                         std::uint32_t mark, std::string_view asked = {});
// What was found where no host call failed ("it holds 212 bytes, a record is 360").
void NoteFinding(std::string_view text);

// ---- Writing --------------------------------------------------------------------------------

// A line of the notes: "zorbu: ", the text, the line end.
void AppendNoteLine(std::string& out, std::string_view text);
// The warnings the host calls gave, one line each: the drive variables that map nothing, the
// folders that could not be read, what the display went without, a temporary name left.
void AppendHostWarnings(std::string& out);
// The reason for a stop because the program's own memory ran out, made without allocating (the
// memory may be gone for good); the warnings, which need memory, are left out.
void WriteOutOfMemoryNote();

// Whether a description names the drive mapping a walk used: a report that lists the drives
// once leaves it out.
enum class Mapping : std::uint8_t { Named, Omitted };

// The last walk's result in words, for a report: the host path reached, or why none was. A
// place that is a folder is said to be missing as one.
std::string DescribeLastWalk(bool placeIsFolder = false, Mapping mapping = Mapping::Named);
// The host path the last walk reached, when it found what it looked for; empty otherwise.
std::string LastWalkHostPath();
// The drive mapping the last walk used, when the operator set it or it is a default: " (C: is
// /srv/bbs from DOSDRIVE_C)".
void AppendLastWalkMapping(std::string& line);
// Where a place along PATH comes from when its DOS form does not say: " (PATH has /usr/bin,
// which leads to /bin)" for a place under an entry reached through a link or a "..".
void AppendPathEntryOrigin(std::string& line, std::string_view dosPlace);
// The stop as one line's text, without "zorbu: " ("error 3 (path not found) creating X: ...").
std::string DescribeStop(std::uint16_t number, Mapping mapping = Mapping::Named);

// The bytes as the operator may see them: printable ASCII as it is, every other byte \xNN.
void AppendShown(std::string& line, std::string_view bytes);

// Back to a fresh start, for tests that run many walks in one process.
void ResetForTesting();

}  // namespace notes
