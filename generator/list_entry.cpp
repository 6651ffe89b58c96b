// WriteListEntry: the one place a name reaches FREEDL.TXT.
#include "generator/list_entry.h"

#include "common/text_helpers.h"
#include "fileio/check_io.h"
#include "fileio/text_file.h"
#include "generator/run_state.h"

void WriteListEntry(const ShortText& name) {
    const ShortText trimmed = TrimRight(name);
    if (trimmed.Empty()) return;
    // Upper-casing leaves spaces as they are, so trimming first gives the same name.
    WriteLine(Generator.FreeDlFile, UpperCase(trimmed));
    CheckIo();
    ++Generator.FileCount;
}
