// --check: the run itself, with the screen hidden and nothing created or written, reporting on
// standard output what it found and how a run would end. The run's own steps call the Check
// procedures below; outside a check they do nothing.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/short_text.h"
#include "fileio/text_file.h"

// Turns the run that follows into a check: the host draws and writes nothing, the end of the
// run becomes the report's last line, and the drive map is reported.
void StartCheck();

// SYSPATHS.CFG was loaded from this path: it and the three directories, in DOS and host form.
void CheckSysPathsLoaded(const ShortText& path);
// The search for ZORBU.TXT found this candidate (empty: none), opened as path: the file used
// and the one in ListDir it hides.
void CheckExtraNamesFound(const ShortText& found, const ShortText& path);
// ZORBU.CFG is open, from this path.
void CheckConfigOpened(const ShortText& path);
// A line was read from the file: counted, and reported when a run cuts it.
void CheckLineRead(const TextFile& file);
// A ZORBU.CFG line names a database that is not found: a run passes it over.
void CheckDatabasePassedOver(const ShortText& line, const ShortText& dosPath);
// A database is found, and a run reads it from this path.
void CheckDatabaseFound(const ShortText& path);
// A line a run writes oddly, in the words of the warning on standard error.
void CheckLineReported(std::string_view text);
// FREEDL.TXT would be created: whether it would be replaced whole or written in place, and why.
void CheckListCreated();
