// CopyExtraNames: every non-blank line of ZORBU.TXT, upper-cased and trimmed.
#include "generator/extra_names.h"

#include "common/text_helpers.h"
#include "fileio/check_io.h"
#include "fileio/expand_path.h"
#include "fileio/search_file.h"
#include "fileio/text_file.h"
#include "generator/check_report.h"
#include "generator/list_entry.h"
#include "generator/name_warnings.h"
#include "generator/run_state.h"
#include "generator/show_status.h"

namespace {

// Copies the lines of an optional ZORBU.TXT into the list, one entry per line. Each goes through
// Generator.Line, the buffer CopyDatabaseNames also fills, so its earlier content is lost.
TextFile extraNamesFile;

}  // namespace

void CopyExtraNames() {
    const ShortText found = SearchFile("ZORBU.TXT", ListDir());
    // Having no such file is no error: nothing is opened, and only a check reports it.
    if (found.Empty()) {
        CheckExtraNamesFound(found, found);
        return;
    }
    const ShortText path = ExpandPath(found);
    CheckExtraNamesFound(found, path);
    OpenTextInput(extraNamesFile, path);
    CheckIo();
    ShowStatus(UpperCase(path));
    for (;;) {
        // CheckIo comes before atEnd is used because a failed read also gives false, and ReadLine
        // would then reset IoStatus and lose the error.
        const bool atEnd = TextAtEnd(extraNamesFile);
        CheckIo();
        if (atEnd) break;
        Generator.Line = ReadLine(extraNamesFile);
        CheckIo();
        CheckLineRead(extraNamesFile);
        const ShortText name = TrimRight(Generator.Line);
        if (HoldsControlByte(name)) {
            WarnOfControlByte(extraNamesFile, name, "a run writes it to FREEDL.TXT as it is");
        }
        WriteListEntry(name);
    }
    CloseText(extraNamesFile);
    CheckIo();
}
