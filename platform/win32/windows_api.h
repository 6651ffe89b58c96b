// <windows.h> for the Windows host's sources, without the macros that would rename the host's
// own services (CreateFile, GetFileAttributes, GetCurrentDirectory) to their A or W forms.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#undef CreateFile
#undef GetFileAttributes
#undef GetCurrentDirectory
