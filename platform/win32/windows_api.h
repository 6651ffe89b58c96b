// <windows.h> for the Windows host's sources, lean and without the min and max macros. The
// seam's own verbs are not the system's, so no macro of it needs undoing.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
