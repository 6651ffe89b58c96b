// ExpandPath: a path made full and upper case, with drive letter and root; "." and ".."
// resolved as text. Never looks at the disk, never fails.
#pragma once

#include "common/short_text.h"

ShortText ExpandPath(const ShortText& path);
