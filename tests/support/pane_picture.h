// A terminal picture read back from tmux: the glyph and colours of every cell, parsed from a
// capture with its SGR sequences, in the DOS colour numbers the program draws with.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

constexpr int DefaultColour = -1;  // the terminal's own colour, no SGR colour in force

struct PaneCell {
    std::string Glyph = " ";         // one character, UTF-8
    int Foreground = DefaultColour;  // 0 to 15
    int Background = DefaultColour;  // 0 to 7 (8 to 15 for a bright background)
    // False past the end of a captured line, where tmux reports no cell and so no colours.
    bool Captured = false;
};

struct PanePicture {
    int Columns = 0;
    std::vector<std::vector<PaneCell>> Rows;
    const PaneCell& Cell(int column, int row) const { return Rows.at(row - 1).at(column - 1); }
    // Row text, 1-based, trailing blanks kept.
    std::string RowText(int row) const;
    // True when any SGR colour at all reached a captured cell.
    bool AnyColour() const;
};

// The capture of `capture-pane -p -e -N` for a pane of the given size. Colour state carries
// over from one line to the next, as tmux writes it.
PanePicture ParsePaneCapture(std::string_view capture, int columns, int rows);

}  // namespace testing_support
