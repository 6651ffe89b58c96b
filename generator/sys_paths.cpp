// ReadSysPaths: the search along ".;" and PATH, and the one record.
#include "generator/sys_paths.h"

#include "console/text_screen.h"
#include "fileio/check_io.h"
#include "fileio/env_value.h"
#include "fileio/expand_path.h"
#include "fileio/record_file.h"
#include "fileio/search_file.h"
#include "generator/check_report.h"
#include "generator/run_notes.h"
#include "generator/run_state.h"

namespace {

RecordFile sysPathsFile;

}  // namespace

void ReadSysPaths() {
    const ShortText searchList = ShortText(".;") + EnvValue("PATH");
    const ShortText found = SearchFile("SYSPATHS.CFG", searchList, NoteSysPathsPassedOver);
    if (found.Empty()) {
        NoteSysPathsNotFound();
        // Status 0, as after a successful run: batch files that call it rely on that.
        WriteText("SYSPATHS.CFG not found!");
        WriteLineEnd();
        EndProgram(0);
    }
    const ShortText path = ExpandPath(found);
    OpenRecordFile(sysPathsFile, path, sizeof(SysPathsRecord));
    CheckIo();
    ReadRecord(sysPathsFile, &Generator.SysPaths);
    CheckIo();
    CloseRecordFile(sysPathsFile);
    CheckIo();
    CheckSysPathsLoaded(path);
}
