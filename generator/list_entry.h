// WriteListEntry: one name into FREEDL.TXT as the list takes it, whichever source it comes
// from (a line of ZORBU.TXT, a database record's FileName).
#pragma once

#include "common/short_text.h"

// Trailing spaces gone, upper-cased (a to z only), a line of its own, counted in FileCount;
// a name that is blank once trimmed is passed over. A failed write stops the run.
void WriteListEntry(const ShortText& name);
