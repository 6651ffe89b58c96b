// ColourPair: the foreground (0 to 15) and background (0 to 7) of one screen cell.
#pragma once

#include <cstdint>

struct ColourPair {
    std::uint8_t Foreground = 7;
    std::uint8_t Background = 0;

    friend bool operator==(const ColourPair&, const ColourPair&) = default;
};
