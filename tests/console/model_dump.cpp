// Reads the driver's model file: a line of six numbers, then one line per row with four hex
// digits per cell (byte, foreground, background).
#include "tests/console/model_dump.h"

#include <sstream>
#include <stdexcept>

#include "tests/support/temp_tree.h"

namespace {

// Only lower-case digits are accepted, which is what the driver writes: 'f' gives 15 and 'F'
// throws.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    throw std::runtime_error("bad model digit");
}

}  // namespace

ModelDump ReadModelDump(const std::string& path) {
    std::istringstream in(testing_support::ReadHostFile(path));
    ModelDump model;
    in >> model.Columns >> model.Rows >> model.CursorColumn >> model.CursorRow >>
        model.Foreground >> model.Background;
    std::string line;
    // The extraction above stops before the newline that ends the six numbers. This call consumes
    // it; otherwise the first row of cells would read as an empty line and throw.
    std::getline(in, line);
    for (int row = 0; row < model.Rows; ++row) {
        // The exact length keeps the four-character steps below inside the line: 80 columns need
        // 320 characters.
        if (!std::getline(in, line) || line.size() != static_cast<std::size_t>(model.Columns) * 4)
            throw std::runtime_error("bad model row " + std::to_string(row + 1));
        std::vector<DumpedCell> cells;
        for (int column = 0; column < model.Columns; ++column) {
            const char* cell = line.data() + static_cast<std::ptrdiff_t>(column) * 4;
            // The digits "41e1" give byte 4 * 16 + 1 = 65, foreground 14 and background 1.
            cells.push_back(
                DumpedCell{static_cast<std::uint8_t>(HexDigit(cell[0]) * 16 + HexDigit(cell[1])),
                           HexDigit(cell[2]), HexDigit(cell[3])});
        }
        model.Cells.push_back(std::move(cells));
    }
    return model;
}
