// The run sequence: start-up, header, system paths, FREEDL.TXT, the two stages, the closing.
#include "generator/run.h"

#include "common/text_helpers.h"
#include "console/colour_table.h"
#include "console/colour_writer.h"
#include "console/text_screen.h"
#include "fileio/check_io.h"
#include "generator/check_report.h"
#include "generator/database_names.h"
#include "generator/extra_names.h"
#include "generator/run_notes.h"
#include "generator/run_state.h"
#include "generator/show_status.h"
#include "generator/sys_paths.h"

namespace {

void WriteHeader() {
    WriteColourLn(ColourCode('U') + "ZORBU v1.01 - FREEDL.TXT Generator for QARN");
    WriteColourLn(ColourCode('7') + Replicate(43, '~'));
    WriteColourLn(ColourCode('U') + "    Lists the files callers may download free    ");
}

void CreateFreeDl() {
    // Used as it stands: not searched, not expanded, not upper-cased.
    CreateTextOutput(Generator.FreeDlFile, ListDir() + "\\FREEDL.TXT");
    CheckIo();
    CheckListCreated();
}

void CloseFiles() {
    ShowStatus(ShortText("Complete!") + Replicate(20, ' '));
    CloseText(Generator.ZorbuCfgFile);
    CheckIo();
    CloseText(Generator.FreeDlFile);
    CheckIo();
}

}  // namespace

void RunGenerator() {
    StartRunNotes();
    InitScreen();
    InitColourTable();
    ClearScreen();
    WriteHeader();
    // Every later status write puts the cursor back here, so an early message stands on row 7.
    MoveCursor(1, 7);
    Generator.FileCount = 0;
    ReadSysPaths();
    CreateFreeDl();
    CopyExtraNames();
    CopyDatabaseNames();
    CloseFiles();
    EndProgram(0);
}
