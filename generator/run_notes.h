// The run's facts for the operator's notes on standard error, one counter each: where
// SYSPATHS.CFG was looked for, the lines a run writes oddly, the databases ZORBU.CFG names; and
// the warnings they make, with the host's among them, at every end of the run.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/short_text.h"

// The run's warnings go out with every end's notes from here on.
void StartRunNotes();

// The search for SYSPATHS.CFG passed over a place (a folder of the name, or nothing there): it
// is kept with what the walk found there, for the notes should the search find nothing.
void NoteSysPathsPassedOver(const ShortText& candidate, bool isFolder);
// The search for SYSPATHS.CFG found nothing: the notes tell each place it tried.
void NoteSysPathsNotFound();
bool SysPathsWereNotFound();

// A warning about a line of a text file the run read, given whole ("line 3 of ..."): kept for
// the end; past a few, the rest are only counted.
void NoteLineWarning(std::string_view text);
// The lines warned of, told or only counted.
std::uint32_t LineWarningCount();

// A ZORBU.CFG line names a database (a line not blank).
void NoteDatabaseNamed();
// The database a line names is found.
void NoteDatabaseFound();
// The database a line names is not found at dosPath, and a run passes it over; the walk just
// made tells why.
void NoteDatabasePassedOver(const ShortText& dosPath);
// ZORBU.CFG is read to its end: the counts are whole.
void NoteDatabasesCounted();

struct DatabaseCounts {
    std::uint32_t Named = 0;
    std::uint32_t Found = 0;
    std::uint32_t PassedOver = 0;
};
const DatabaseCounts& CountedDatabases();

// The run's warnings, and the host's among them, one line each.
void AppendRunWarnings(std::string& out);
