// WriteListEntry: the one place a name reaches FREEDL.TXT.
#include "generator/list_entry.h"

#include "common/ascii_case.h"
#include "fileio/check_io.h"
#include "fileio/text_file.h"
#include "generator/run_state.h"

void WriteListEntry(const ShortText& name) {
    // Trimmed and upper-cased in one copy (upper-casing leaves spaces as they are, so the order
    // does not matter): this runs once a record.
    std::size_t kept = name.Length();
    while (kept > 0 && name[kept - 1] == ' ') --kept;
    if (kept == 0) return;
    ShortText entry;
    entry.length = static_cast<std::uint8_t>(kept);
    for (std::size_t i = 0; i < kept; ++i) entry[i] = UpperCaseByte(name[i]);
    WriteLine(Generator.FreeDlFile, entry);
    CheckIo();
    ++Generator.FileCount;
}
