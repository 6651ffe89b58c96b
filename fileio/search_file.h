// SearchFile: looks for a file under its bare name, then in each directory of a ";" list.
#pragma once

#include "common/short_text.h"

// The first candidate that names a file (not a directory or volume label), exactly as it was
// built; the empty text when none does. Never fails.
ShortText SearchFile(const ShortText& name, const ShortText& dirList);

// The same search, telling passedOver(candidate, isFolder) of each candidate it passes over
// while the host's notes of the walk are still of that candidate, so a caller can say why
// without looking again.
template <typename PassedOver>
ShortText SearchFile(const ShortText& name, const ShortText& dirList, PassedOver&& passedOver);

// The candidates SearchFile tries, in order, handed to a visitor that returns true to stop.
// A candidate that does not fit 255 characters is not tried.
template <typename Visitor>
void ForEachSearchCandidate(const ShortText& name, const ShortText& dirList, Visitor&& visit);

#include "fileio/search_file.inl"
