// The state the run keeps from start to end and both stages share: the system-paths record,
// the open FREEDL.TXT and ZORBU.CFG, the line buffer and the count of lines written.
#pragma once

#include <cstdint>

#include "common/short_text.h"
#include "common/text_helpers.h"
#include "fileio/record_file.h"
#include "fileio/text_file.h"

// The first 360 bytes of SYSPATHS.CFG; only the three directory fields are read.
struct SysPathsRecord {
    FixedField<40> ConfigDir;
    char NotRead1[120];
    FixedField<40> ListDir;
    char NotRead2[80];
    FixedField<40> DatabaseDir;
    char NotRead3[40];
};
static_assert(sizeof(SysPathsRecord) == 360);

struct GeneratorState {
    SysPathsRecord SysPaths;
    TextFile FreeDlFile;
    TextFile ZorbuCfgFile;
    ShortText Line;
    std::int32_t FileCount = 0;
};

extern GeneratorState Generator;

// The directory fields as the run uses them: trailing spaces gone, every other byte kept.
ShortText ConfigDir();
ShortText ListDir();
ShortText DatabaseDir();
