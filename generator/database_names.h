// CopyDatabaseNames: for each database ZORBU.CFG names, the file name of every record.
// Returns with ZORBU.CFG still open; the closing step closes it.
#pragma once

#include "common/text_helpers.h"

// One record of a <name>.DAT file database; only FileName is read.
struct FileDbRecord {
    char NotRead1[382];
    FixedField<12> FileName;
    char NotRead2[188];
};
static_assert(sizeof(FileDbRecord) == 582);

void CopyDatabaseNames();
