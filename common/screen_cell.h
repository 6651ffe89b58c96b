// ScreenCell: one cell of the text screen, the byte shown there and its colours; the screen
// model keeps them and the display is handed them.
#pragma once

#include <cstdint>

#include "common/colour_pair.h"

struct ScreenCell {
    std::uint8_t Byte = ' ';
    ColourPair Colours;

    friend bool operator==(const ScreenCell&, const ScreenCell&) = default;
};
