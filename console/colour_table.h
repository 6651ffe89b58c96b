// ColourTable: the 256 colour pairs a colour code selects, filled once at start-up.
#pragma once

#include <array>

#include "common/colour_pair.h"

extern std::array<ColourPair, 256> ColourTable;

// Every entry 15 on 0, then the listed entries.
void InitColourTable();
