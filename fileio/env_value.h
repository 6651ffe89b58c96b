// EnvValue: the value of an environment variable as a DOS program sees it.
#pragma once

#include "common/short_text.h"

// The value behind "NAME=" of the first entry that begins so (the name cut to 31 characters
// and upper-cased, the environment's side compared exactly), at most 255 characters; empty
// without a match.
ShortText EnvValue(const ShortText& varName);

// The same over a given block of entries, ending with a null pointer.
ShortText EnvValueIn(const char* const* environment, const ShortText& varName);
