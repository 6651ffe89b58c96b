// CopyDatabaseNames: ZORBU.CFG line by line, each database found copied record by record.
#include "generator/database_names.h"

#include <cstddef>

#include "fileio/check_io.h"
#include "fileio/record_file.h"
#include "fileio/search_file.h"
#include "fileio/text_file.h"
#include "generator/check_report.h"
#include "generator/list_entry.h"
#include "generator/name_warnings.h"
#include "generator/run_notes.h"
#include "generator/run_state.h"
#include "generator/show_status.h"

namespace {

RecordFile databaseFile;
FileDbRecord record;

// A name whose ".DAT" file or database path would not fit 255 characters names no DOS file;
// cut short, it could name another one.
bool FitsAsDatabase(const ShortText& name) {
    return DatabaseDir().Length() + 1 + name.Length() + 4 <= ShortText::Capacity;
}

void CopyDatabase(const ShortText& path) {
    OpenRecordFile(databaseFile, path, sizeof(FileDbRecord));
    CheckIo();
    for (;;) {
        const bool atEnd = RecordsAtEnd(databaseFile);
        CheckIo();
        if (atEnd) break;
        // Only the file name is used: the rest of the record is passed over where it lies.
        ReadRecordPart(databaseFile, offsetof(FileDbRecord, FileName), &record.FileName,
                       sizeof record.FileName);
        CheckIo();
        WriteListEntry(FieldText(record.FileName));
    }
    CloseRecordFile(databaseFile);
    CheckIo();
}

}  // namespace

void CopyDatabaseNames() {
    const ShortText configPath = ConfigDir() + "\\ZORBU.CFG";
    OpenTextInput(Generator.ZorbuCfgFile, configPath);
    CheckIo();
    CheckConfigOpened(configPath);
    for (;;) {
        const bool atEnd = TextAtEnd(Generator.ZorbuCfgFile);
        CheckIo();
        if (atEnd) break;
        Generator.Line = ReadLine(Generator.ZorbuCfgFile);
        CheckIo();
        CheckLineRead(Generator.ZorbuCfgFile);
        const ShortText name = TrimRight(Generator.Line);
        if (!name.Empty()) NoteDatabaseNamed();
        const bool fits = FitsAsDatabase(name);
        const bool found = fits && !SearchFile(name + ".DAT", DatabaseDir()).Empty();
        if (HoldsControlByte(name)) {
            // Only a NUL lets it be found: the host reads the path up to that byte.
            WarnOfControlByte(Generator.ZorbuCfgFile, name,
                              found ? "a run reads the database its part before the NUL names"
                                    : "no database of that name is found, and a run passes it "
                                      "over");
        }
        if (!fits) continue;
        if (!found) {
            if (!name.Empty()) {
                // The search's last walk was the one in DatabaseDir.
                const ShortText wanted = DatabaseDir() + "\\" + name + ".DAT";
                NoteDatabasePassedOver(wanted);
                CheckDatabasePassedOver(name, wanted);
            }
            continue;
        }
        NoteDatabaseFound();
        // Always the database in DatabaseDir, whatever the existence test found.
        const ShortText path = UpperCase(DatabaseDir() + "\\" + name + ".DAT");
        CheckDatabaseFound(path);
        ShowStatus(path + Replicate(20, ' '));
        CopyDatabase(path);
    }
    NoteDatabasesCounted();
}
