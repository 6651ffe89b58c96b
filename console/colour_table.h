// ColourTable: the 256 colour pairs a colour code selects, indexed by the code character's
// byte; filled once at start-up and only read afterwards.
#pragma once

#include <array>

#include "common/colour_pair.h"

extern std::array<ColourPair, 256> ColourTable;

// Every entry 15 on 0, then the listed entries.
void InitColourTable();
