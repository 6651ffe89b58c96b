// Names no DOS file name holds: a line of ZORBU.TXT or ZORBU.CFG whose name holds a control
// byte (0 to 31, a tab included) is told on standard error in every run, and in a check's
// report, with what the run does with it. The run itself handles it as always.
#pragma once

#include <string_view>

#include "common/short_text.h"
#include "fileio/text_file.h"

// Whether the name holds a byte from 0 to 31.
bool HoldsControlByte(const ShortText& name);

// Tells of the name of the line last read from the file, and what a run does with it.
void WarnOfControlByte(const TextFile& file, const ShortText& name, std::string_view outcome);
