// Parses a tmux capture with escape sequences into cells. Only what tmux writes for colours
// is understood: SGR with the 8 colours, their bright forms, 256-colour indexes below 16 and
// the defaults; other attributes are passed over.
#include "tests/support/pane_picture.h"

#include <stdexcept>

#include "tests/support/test_host.h"

namespace testing_support {

namespace {

// ECMA-48 colour index (red, green, blue bits) back to the PC's number (blue, green, red).
constexpr int DosColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The colours in force while a capture is read: each escape sequence changes them and each glyph
// stored takes a copy.
struct ColourState {
    int Foreground = DefaultColour;
    int Background = DefaultColour;
};

// Applies the parameters from left to right, so a later one wins. For 1;33;44 the 1 is passed
// over, 33 sets the foreground to DosColour[3] = 6 and 44 the background to DosColour[4] = 1. No
// parameters at all, as in ESC[m, means a full reset, like 0.
void ApplySgr(const std::vector<int>& parameters, ColourState& state) {
    if (parameters.empty()) {
        state = ColourState{};
        return;
    }
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        const int p = parameters[i];
        if (p == 0) {
            state = ColourState{};
        } else if (p >= 30 && p <= 37) {
            state.Foreground = DosColour[p - 30];
        } else if (p >= 90 && p <= 97) {
            // The bright half of the PC's numbers starts at 8: 91 gives 8 + DosColour[1] = 12.
            state.Foreground = 8 + DosColour[p - 90];
        } else if (p == 39) {
            state.Foreground = DefaultColour;
        } else if (p >= 40 && p <= 47) {
            state.Background = DosColour[p - 40];
        } else if (p >= 100 && p <= 107) {
            state.Background = 8 + DosColour[p - 100];
        } else if (p == 49) {
            state.Background = DefaultColour;
        } else if ((p == 38 || p == 48) && i + 2 < parameters.size() && parameters[i + 1] == 5) {
            // The form 38;5;n or 48;5;n. Index 3 becomes 6 and index 9 becomes 8 + 4 = 12, the
            // same numbers the short forms give; an index from 16 up has no PC number and is kept
            // as it is.
            const int index = parameters[i + 2];
            const int colour = index < 8    ? DosColour[index]
                               : index < 16 ? 8 + DosColour[index - 8]
                                            : index;
            (p == 38 ? state.Foreground : state.Background) = colour;
            // Steps over the 5 and the index, which would otherwise be read as codes of their own:
            // in 38;5;31 the 31 would set the foreground again.
            i += 2;
        }
    }
}

// Length of a UTF-8 sequence, judged by its first byte alone. A byte that cannot start one counts
// as 1, so the parser moves on whatever it meets.
std::size_t Utf8Length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 1;
}

// Wine's console sends no colour for light grey on black, the console's own default: it takes
// the terminal's defaults to be those. A captured cell in them is that pair.
void TakeWineConsoleDefaults(PanePicture& picture) {
    for (auto& row : picture.Rows) {
        for (PaneCell& cell : row) {
            // Cells the capture never reached keep the default colours, so they stay distinct from
            // grey on black.
            if (!cell.Captured) continue;
            if (cell.Foreground == DefaultColour) cell.Foreground = 7;
            if (cell.Background == DefaultColour) cell.Background = 0;
        }
    }
}

}  // namespace

std::string PanePicture::RowText(int row) const {
    std::string text;
    // Rows are counted from 1. Row 0 or one past the last makes at() throw std::out_of_range.
    for (const PaneCell& cell : Rows.at(row - 1)) text += cell.Glyph;
    return text;
}

bool PanePicture::AnyColour() const {
    for (const auto& row : Rows) {
        for (const PaneCell& cell : row) {
            if (cell.Captured &&
                (cell.Foreground != DefaultColour || cell.Background != DefaultColour))
                return true;
        }
    }
    return false;
}

PanePicture ParsePaneCapture(std::string_view capture, int columns, int rows) {
    PanePicture picture;
    picture.Columns = columns;
    // The grid has its full size from the start, so lines that are short or missing in the capture
    // leave cells with Captured unset.
    picture.Rows.assign(static_cast<std::size_t>(rows),
                        std::vector<PaneCell>(static_cast<std::size_t>(columns)));
    ColourState state;
    int row = 0;
    int column = 0;
    std::size_t i = 0;
    while (i < capture.size() && row < rows) {
        const auto byte = static_cast<unsigned char>(capture[i]);
        if (byte == '\n') {
            // Only the position changes: the colours carry over to the next line until a sequence
            // changes them.
            ++row;
            column = 0;
            ++i;
        } else if (byte == 0x1b && i + 1 < capture.size() && capture[i + 1] == '[') {
            std::size_t end = i + 2;
            std::vector<int> parameters;
            int value = 0;
            bool any = false;
            while (end < capture.size() &&
                   ((capture[end] >= '0' && capture[end] <= '9') || capture[end] == ';')) {
                if (capture[end] == ';') {
                    // A number left out counts as 0: ";31" gives 0 and 31, a reset and then a
                    // colour.
                    parameters.push_back(value);
                    value = 0;
                    any = false;
                } else {
                    value = value * 10 + (capture[end] - '0');
                    any = true;
                }
                ++end;
            }
            // The last number has no ';' after it and is added here: "1;31" gives 1 and 31. With
            // nothing between '[' and the final byte the list stays empty, which ApplySgr takes as
            // a reset.
            if (any || !parameters.empty()) parameters.push_back(value);
            if (end < capture.size() && capture[end] == 'm') ApplySgr(parameters, state);
            // Skips the final byte too, whichever it is; a sequence that ends in something other
            // than 'm' changes no colour.
            i = end + 1;
        } else {
            const std::size_t length = Utf8Length(byte);
            // Glyphs past the right edge are dropped but still read to their end, so the next line
            // starts in the right place. Each sequence takes one column, whatever its width on a
            // screen.
            if (column < columns) {
                PaneCell& cell =
                    picture.Rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
                cell.Glyph = std::string(capture.substr(i, length));
                cell.Foreground = state.Foreground;
                cell.Background = state.Background;
                cell.Captured = true;
            }
            ++column;
            i += length;
        }
    }
    // Done once the whole picture is parsed, when default colours left in captured cells can be
    // told from explicit ones. After it, AnyColour is true for any picture with a captured cell.
    if (WindowsTestHost()) TakeWineConsoleDefaults(picture);
    return picture;
}

}  // namespace testing_support
