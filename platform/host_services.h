// The DOS-style services the portable program asks of its host: files, drives, environment,
// display, break key and process end. One implementation per host lives beside this header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/colour_pair.h"
#include "common/screen_cell.h"
#include "common/short_text.h"
#include "platform/dos_error.h"
#include "platform/file_handle.h"

namespace platform {

// ---- Process ---------------------------------------------------------------------------

// Process-wide set-up before anything else runs: standard input, output and error held open
// (on the null device where they were closed), so no file opened later takes their place and
// receives a stop line; SIGPIPE and SIGXFSZ ignored, so a closed pipe or a file-size limit
// gives a failed write, never a kill.
void StartProcess();

// Writes all the bytes to standard output (descriptor 1), retrying short writes.
void WriteStandardOutput(std::string_view bytes);

// Writes all the bytes to standard error, retrying short writes: the operator's notes.
void WriteStandardError(std::string_view bytes);

// Puts the display back (idempotent) and ends the process with the status; no stdio flush.
[[noreturn]] void EndProcess(std::uint8_t status);

// ---- Drives and paths --------------------------------------------------------------------
// A DOS path reaches the host up to its first NUL byte.

constexpr std::uint8_t AttrReadOnly = 1;
constexpr std::uint8_t AttrHidden = 2;
constexpr std::uint8_t AttrSystem = 4;
constexpr std::uint8_t AttrVolumeLabel = 8;
constexpr std::uint8_t AttrDirectory = 16;
constexpr std::uint8_t AttrArchive = 32;

// The attributes of what the path names (a file or a folder); 2 or 3 when it names nothing.
DosError LookUpAttributes(std::string_view dosPath, std::uint8_t& attributes);

// What the path names, for a search: a file (not a directory nor a volume label), a folder, or
// nothing of either. A failed query, a device error included, counts as nothing. The host may
// answer from what it keeps of the folder.
enum class Named { Nothing, File, Folder };
Named WhatIsNamed(std::string_view dosPath);

// Around the queries of one search along several candidates, which the host may answer from
// one look at the file system: a change made during the search may be seen at the next.
void BeginFileSearch();
void EndFileSearch();

// The current drive: 0 for A, 1 for B and so on.
std::uint8_t CurrentDrive();

// The current directory of a drive (0 = A), without drive and leading backslash, empty at the
// root; false for a drive that does not exist.
bool CurrentDirectoryOf(std::uint8_t drive, ShortText& directory);

// The host folder a drive (0 = A) stands for and where that mapping comes from, for the
// operator; false for a drive that does not exist. Where the system keeps the drives, the
// folder is the drive's root and the source is empty.
bool DescribeDrive(std::uint8_t drive, std::string& folder, std::string& source);

// ---- Files -------------------------------------------------------------------------------

enum class Access { Read, ReadWrite };

// Opens an existing file; never waits (a FIFO is refused with 5).
DosError OpenExisting(std::string_view dosPath, Access access, Handle& handle);

// Creates the file with no attribute set, or cuts an existing one to length 0, as far as any
// reader can tell: the host may write a new file that takes the name only at CloseOutput, so
// that until then the old file, or none, is what every reader sees. Never writes through a
// symbolic link. A file written in place is held until it is closed: a create of it
// meanwhile, by another run, fails with 5 and changes nothing.
DosError CreateOrEmpty(std::string_view dosPath, Handle& handle);

// Closes a file CreateOrEmpty gave. With publish, the bytes written become the file under its
// name, whole; without (a write failed), a new file is dropped and the old one stays as it
// was. The handle is not used again, whatever the number says.
DosError CloseOutput(Handle handle, bool publish);

// From now on CreateOrEmpty applies every refusal it would and makes, cuts and locks nothing
// (its folder must still take a new file), and WriteBytes writes nothing, as if all was taken:
// a run that only checks. Opens and reads are as always.
void CreateAndWriteNothing();

// How the file CreateOrEmpty last gave is written, in words for a check's report: replaced
// whole at CloseOutput, or in place and why; empty where the host does not say.
std::string_view OutputPlan();

// Reads up to count bytes; got is 0 at the end of the file, which is no error.
DosError ReadBytes(Handle handle, void* buffer, std::size_t count, std::size_t& got);

// Writes up to count bytes; written < count with no error means the disk is full.
DosError WriteBytes(Handle handle, const void* buffer, std::size_t count, std::size_t& written);

// The file's size in bytes, with one query.
DosError MeasureFile(Handle handle, std::uint64_t& size);

// Closes the file; the handle is not used again, whatever the number says.
DosError Close(Handle handle);

// For a report: the file the path names, as its host folder spells it (taken), and the other
// files (not folders) there whose names differ from it only in the case of a to z, as spelled
// on the host, in byte order: DOS cannot tell them from it. Both empty when the path names no
// file; others empty when it has no twin. Records nothing for the operator's notes.
void FindCaseTwins(std::string_view dosPath, std::string& taken, std::vector<std::string>& others);

// ---- Environment -------------------------------------------------------------------------

// The environment as a DOS program sees it: entries "NAME=value" in the system's order, PATH
// translated to DOS form; ends with a null pointer.
const char* const* EnvironmentBlock();

// ---- Display and break key ---------------------------------------------------------------
// Positions are 1-based columns and rows. The console keeps the picture and the cursor; the
// display is told only what to write where. Output may be held until FlushDisplay.

// Screen positions are bytes: a display larger than this shows this much of itself.
constexpr int MaxDisplaySide = 255;
constexpr std::uint8_t CappedSide(int reported) {
    return static_cast<std::uint8_t>(reported > MaxDisplaySide ? MaxDisplaySide : reported);
}

struct DisplaySize {
    std::uint8_t Columns = 80;
    std::uint8_t Rows = 25;
    // The colours of the cell under the cursor, where the display can tell; 7 on 0 elsewhere.
    ColourPair Colours;
};

// Called once: starts watching the break key and, when shown, takes over the terminal; not
// shown, or with no terminal to be had, the screen is one in memory that nobody sees. Returns
// the screen's size, at most 255 by 255, and the colours under the cursor.
DisplaySize OpenDisplay(bool shown);

// Every cell blank in the colours given.
void DisplayClear(ColourPair colours);
// count cells side by side on one row, from the column given; where the display's cursor is
// afterwards is the host's, until DisplayCursor.
void DisplayCells(std::uint8_t column, std::uint8_t row, const ScreenCell* cells,
                  std::uint8_t count);
// Moves every line up one; the new bottom line is blank in the colours given.
void DisplayScrollUp(ColourPair colours);
void DisplayCursor(std::uint8_t column, std::uint8_t row);
// The terminal's bell, in its place among the cells written.
void DisplayBell();
// Hands everything held to the terminal; returns when all of it has been sent.
void FlushDisplay();

// A clock for pacing what is drawn: milliseconds from an arbitrary start, never going back,
// cheap enough to ask at every file operation (a few milliseconds coarse).
std::uint64_t PacingMilliseconds();

// Drops the keys typed ahead and not yet read.
void DiscardTypedKeys();

// Puts the terminal back as it was (idempotent): output flushed, colours reset, settings
// restored. The picture and the cursor stay.
void CloseDisplay();

// The break request raised by the break key (Ctrl-C), and its reset.
bool BreakRequested();
void ClearBreakRequest();

}  // namespace platform
