// ReadSysPaths: finds SYSPATHS.CFG in the current directory or along the PATH and loads its
// first 360 bytes, or ends the run with "SYSPATHS.CFG not found!".
#pragma once

void ReadSysPaths();
