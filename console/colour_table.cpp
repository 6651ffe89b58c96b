// ColourTable: the 256 colour pairs that a colour code selects, and InitColourTable, which
// fills it once at start-up: white on black everywhere except the listed entries.
#include "console/colour_table.h"

#include <cstdint>

// Holds the lookup behind the colour codes in a text: DrawColour takes the byte after a code byte,
// upper-cases it and uses it as the index here, then sets both colours from the entry.
// InitColourTable has to run before the first coloured write, because until then each entry holds
// ColourPair's own defaults, 7 on 0. The sparse list below names only the entries that differ from
// the common pair, and the full array lets a lookup work for any byte without a range check.
std::array<ColourPair, 256> ColourTable;

namespace {

// One row of the list, filled by position, so the order of the three fields must match the braces
// below. A Code of one byte cannot index outside the 256 entries. Foreground stays within 0 to 15
// and Background within 0 to 7, the ranges of ColourPair.
struct ListedEntry {
    std::uint8_t Code;
    std::uint8_t Foreground;
    std::uint8_t Background;
};

// Code, foreground, background. Codes are byte values; the printable ones are noted beside.
constexpr ListedEntry ListedEntries[] = {
    {0, 0, 0},    {1, 0, 0},    {2, 0, 0},    {3, 0, 4},    {4, 0, 4},    {5, 0, 4},
    {6, 0, 4},    {7, 0, 0},    {8, 0, 0},    {9, 0, 0},    {10, 0, 0},   {11, 0, 4},
    {12, 0, 0},   {13, 0, 0},   {14, 4, 6},   {15, 0, 5},   {16, 4, 7},   {17, 4, 2},
    {18, 4, 4},   {19, 4, 1},   {20, 0, 6},   {21, 0, 3},   {22, 0, 2},   {23, 4, 5},
    {24, 4, 7},   {25, 4, 6},   {26, 0, 0},   {27, 0, 7},   {28, 4, 1},   {29, 4, 4},
    {30, 4, 1},   {31, 4, 6},   {32, 4, 3},  // space
    {33, 0, 7},                              // !
    {34, 4, 7},                              // "
    {35, 0, 0},                              // #
    {36, 0, 0},                              // $
    {37, 0, 0},                              // %
    {38, 15, 4},                             // &
    {39, 0, 1},                              // '
    {40, 4, 7},                              // (
    {41, 4, 1},                              // )
    {42, 0, 0},                              // *
    {43, 0, 0},                              // +
    {44, 0, 0},                              // ,
    {45, 8, 0},                              // -
    {46, 4, 7},                              // .
    {47, 4, 7},                              // /
    {48, 7, 0},                              // 0
    {49, 11, 0},                             // 1
    {50, 14, 0},                             // 2
    {51, 5, 0},                              // 3
    {52, 15, 1},                             // 4
    {53, 10, 0},                             // 5
    {54, 12, 0},                             // 6
    {55, 9, 0},                              // 7
    {56, 6, 0},                              // 8
    {57, 3, 0},                              // 9
    {58, 7, 0},                              // :
    {59, 11, 0},                             // ;
    {60, 14, 0},                             // <
    {61, 5, 0},                              // =
    {62, 15, 1},                             // >
    {63, 10, 0},                             // ?
    {64, 12, 0},                             // @
    {65, 2, 0},                              // A
    {66, 13, 0},                             // B
    {67, 15, 4},                             // C
    {68, 14, 4},                             // D
    {69, 11, 4},                             // E
    {70, 7, 4},                              // F
    {71, 9, 2},                              // G
    {72, 12, 6},                             // H
    {73, 9, 6},                              // I
    {74, 14, 1},                             // J
    {75, 11, 1},                             // K
    {76, 7, 1},                              // L
    {77, 15, 5},                             // M
    {78, 0, 3},                              // N
    {79, 0, 7},                              // O
    {80, 4, 7},                              // P
    {81, 1, 7},                              // Q
    {82, 15, 7},                             // R
    {83, 12, 7},                             // S
    {84, 9, 7},                              // T
    {86, 0, 4},                              // V (U keeps white on black)
    {87, 0, 1},                              // W
    {88, 0, 5},                              // X
    {89, 15, 2},                             // Y
    {90, 15, 3},                             // Z
    {91, 8, 0},                              // [
    {92, 12, 0},                             // backslash
    {93, 10, 0},                             // ]
    {94, 14, 0},                             // ^
    {95, 9, 0},                              // _
    {96, 13, 0},                             // grave accent
    {193, 8, 0},  {194, 12, 0}, {195, 10, 0}, {196, 14, 0}, {197, 9, 0},  {198, 13, 0},
    {199, 11, 0}, {204, 15, 4}, {205, 15, 2}, {206, 15, 6}, {207, 15, 1}, {208, 15, 5},
    {209, 15, 3}, {210, 15, 7},
};

// Codes 0 to 84 give 85 rows, 86 to 96 give 11, 193 to 199 give 7 and 204 to 210 give 7, which
// makes 110. A row lost or added stops the build until this number is changed with it. A mistyped
// code or colour keeps the count and passes unnoticed.
static_assert(sizeof ListedEntries / sizeof ListedEntries[0] == 110);

}  // namespace

// Writes all 256 entries from constants alone, so a second call would leave the same table.
void InitColourTable() {
    // The fill must come before the loop, as it overwrites every entry. Afterwards the 146 codes
    // without a row, such as 85 and 200, still hold 15 on 0.
    ColourTable.fill(ColourPair{15, 0});
    // Each row replaces one whole pair: {65, 2, 0} makes entry 65 2 on 0. Entry 97 keeps the fill,
    // yet a code of 'a' still selects 2 on 0, because DrawColour upper-cases it to 65 first. Were
    // a code listed twice, the later row would win.
    for (const ListedEntry& entry : ListedEntries)
        ColourTable[entry.Code] = ColourPair{entry.Foreground, entry.Background};
}
