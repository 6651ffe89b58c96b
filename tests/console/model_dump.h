// The screen model the driver wrote before its ending: size, cursor, colours and every cell,
// so a terminal test compares the pane with what the program itself holds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct DumpedCell {
    std::uint8_t Byte = ' ';
    int Foreground = 7;
    int Background = 0;
};

struct ModelDump {
    int Columns = 0;
    int Rows = 0;
    int CursorColumn = 0;
    int CursorRow = 0;
    int Foreground = 0;
    int Background = 0;
    std::vector<std::vector<DumpedCell>> Cells;  // [row - 1][column - 1]
    const DumpedCell& Cell(int column, int row) const { return Cells.at(row - 1).at(column - 1); }
};

// Throws when the file is missing or malformed.
ModelDump ReadModelDump(const std::string& path);
