// ShowStatus: rows 5 and 6, what is being read and the count so far.
#pragma once

#include "common/short_text.h"

// Row 5 gets "Database: " and the subject, row 6 "Total Files: " and FileCount, both from
// column 2; the cursor stays where it was.
void ShowStatus(const ShortText& subject);
