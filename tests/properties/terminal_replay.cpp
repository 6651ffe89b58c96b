// The replay terminal: cursor position (CUP), SGR colours in the 16-colour set, erase of the
// display and of a line, the scroll region, cursor save and restore, bell, line feed and
// UTF-8 glyphs one column wide, with the deferred wrap of the last column.
#include "tests/properties/terminal_replay.h"

namespace properties {

namespace {

constexpr char Escape = '\x1b';

// ECMA-48 colour index to DOS colour number: red and blue swap places.
constexpr int DosColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The length of the UTF-8 character a lead byte starts; 0 for a byte that starts none.
std::size_t Utf8Length(unsigned char lead) {
    // Control bytes and 0x7f give 0, and so do lead bytes UTF-8 never uses: 0xc0 and 0xc1
    // (overlong forms) and those above 0xf4.
    if (lead >= 0x20 && lead < 0x7f) return 1;
    if (lead >= 0xc2 && lead <= 0xdf) return 2;
    if (lead >= 0xe0 && lead <= 0xef) return 3;
    if (lead >= 0xf0 && lead <= 0xf4) return 4;
    return 0;
}

// Takes one to four decimal digits and nothing else, so the value stays within 9999 and cannot
// overflow.
bool Number(std::string_view text, int& value) {
    if (text.empty() || text.size() > 4) return false;
    value = 0;
    for (const char digit : text) {
        if (digit < '0' || digit > '9') return false;
        value = value * 10 + (digit - '0');
    }
    return true;
}

}  // namespace

TerminalReplay::TerminalReplay(int columns, int rows)
    : columns_(columns),
      rows_(rows),
      cells_(static_cast<std::size_t>(columns * rows)),
      bottom_(rows) {}

// Row by row from 1-based positions: with 80 columns, column 3 of row 2 is index 82. The index is
// not checked, so the callers keep the cursor and the rows in range; Cell() uses at(), which
// throws past the last cell.
ReplayCell& TerminalReplay::At(int column, int row) {
    return cells_[static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(columns_) +
                  static_cast<std::size_t>(column - 1)];
}

const ReplayCell& TerminalReplay::Cell(int column, int row) const {
    return cells_.at(static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(columns_) +
                     static_cast<std::size_t>(column - 1));
}

void TerminalReplay::EraseLine(int row) {
    for (int column = 1; column <= columns_; ++column) {
        At(column, row) = ReplayCell{" ", foreground_, background_};
    }
}

// Down one row; at the bottom of the scroll region the region moves up, and the new line is
// blank in the colours in force.
void TerminalReplay::LineFeed() {
    wrapPending_ = false;
    // Only the bottom row of the region scrolls. With 25 rows and a region of 1 to 24, a line feed
    // on row 24 scrolls, and one on row 25 does nothing. The column never changes here.
    if (row_ != bottom_) {
        if (row_ < rows_) ++row_;
        return;
    }
    for (int row = top_; row < bottom_; ++row) {
        for (int column = 1; column <= columns_; ++column) At(column, row) = At(column, row + 1);
    }
    EraseLine(bottom_);
}

void TerminalReplay::Glyph(std::string_view glyph) {
    // The wrap owed by the last column is made only when another glyph comes, so filling the
    // bottom right cell does not scroll the picture by itself.
    if (wrapPending_) {
        column_ = 1;
        LineFeed();
    }
    At(column_, row_) = ReplayCell{std::string(glyph), foreground_, background_};
    if (column_ < columns_) {
        ++column_;
    } else {
        wrapPending_ = true;
    }
}

bool TerminalReplay::Graphics(std::string_view parameters) {
    std::size_t start = 0;
    // The <= lets an empty parameter through, also at the very end: "" and "31;" both finish with
    // a reset. Parameters apply from left to right, so "0;97;44" resets, then gives foreground 15
    // on background 1.
    while (start <= parameters.size()) {
        std::size_t end = parameters.find(';', start);
        if (end == std::string_view::npos) end = parameters.size();
        int value = 0;
        const std::string_view text = parameters.substr(start, end - start);
        if (text.empty()) {
            value = 0;
        } else if (!Number(text, value)) {
            return false;
        }
        if (value == 0) {
            foreground_ = background_ = TerminalDefault;
        } else if (value >= 30 && value <= 37) {
            foreground_ = DosColour[value - 30];
        } else if (value >= 90 && value <= 97) {
            // The bright set is the same eight colours plus 8: 91 gives 8 + 4 = 12.
            foreground_ = 8 + DosColour[value - 90];
        } else if (value >= 40 && value <= 47) {
            background_ = DosColour[value - 40];
        } else {
            return false;
        }
        start = end + 1;
    }
    return true;
}

bool TerminalReplay::Sequence(std::string_view parameters, char final) {
    const std::size_t semicolon = parameters.find(';');
    int first = 0;
    int second = 0;
    const bool one = Number(parameters.substr(0, semicolon), first);
    // The npos test matters: npos + 1 is 0, so a lone number would otherwise be read as the second
    // one too. A third parameter makes this false, as "2;3" is not a number.
    const bool two =
        semicolon != std::string_view::npos && Number(parameters.substr(semicolon + 1), second);
    switch (final) {
        case 'H':
            if (!one || !two || first < 1 || second < 1) return false;
            // The row comes first, and positions past the edge stop at it, which keeps the index
            // in At() within the cells.
            row_ = std::min(first, rows_);
            column_ = std::min(second, columns_);
            wrapPending_ = false;
            return true;
        case 'm':
            return Graphics(parameters);
        case 'J':
            if (parameters != "2") return false;
            for (int row = 1; row <= rows_; ++row) EraseLine(row);
            return true;
        case 'K':
            if (parameters != "2") return false;
            EraseLine(row_);
            return true;
        case 'r':
            if (parameters.empty()) {
                top_ = 1;
                bottom_ = rows_;
            } else if (one && two && first >= 1 && first < second) {
                top_ = first;
                bottom_ = std::min(second, rows_);
            } else {
                return false;
            }
            // Setting the region also sends the cursor home, so a sender must position it again
            // afterwards.
            row_ = column_ = 1;
            wrapPending_ = false;
            return true;
        default:
            return false;
    }
}

bool TerminalReplay::Feed(std::string_view bytes) {
    // The first error is final: every later feed is refused and Error() keeps its text.
    if (!error_.empty()) return false;
    std::string text = pending_ + std::string(bytes);
    pending_.clear();
    std::size_t i = 0;
    const auto fail = [&](const char* what) {
        // The offset counts from the start of the joined text, so it includes bytes carried over
        // from the last feed.
        error_ = std::string(what) + " at byte " + std::to_string(i) + " of '" + text + "'";
        return false;
    };
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == static_cast<unsigned char>(Escape)) {
            // An unfinished sequence is no error: the break leaves i at its first byte, so the
            // tail is kept for the next feed.
            if (i + 1 >= text.size()) break;
            const char kind = text[i + 1];
            if (kind == '7' || kind == '8') {
                if (kind == '7') {
                    // Only the position is saved, not the colours or a pending wrap. A restore
                    // without a save goes to column 1, row 1.
                    savedColumn_ = column_;
                    savedRow_ = row_;
                } else {
                    column_ = savedColumn_;
                    row_ = savedRow_;
                    wrapPending_ = false;
                }
                i += 2;
                continue;
            }
            if (kind != '[') return fail("an escape sequence the display never sends");
            std::size_t end = i + 2;
            // Stops at the first byte that is neither a digit nor ';' and takes it as the final
            // byte, so a private sequence such as ESC [ ? is refused at its '?'.
            while (end < text.size() &&
                   ((text[end] >= '0' && text[end] <= '9') || text[end] == ';'))
                ++end;
            if (end >= text.size()) break;
            if (!Sequence(std::string_view(text).substr(i + 2, end - i - 2), text[end])) {
                return fail("a control sequence the display never sends");
            }
            i = end + 1;
        } else if (byte == '\a') {
            ++bells_;
            ++i;
        } else if (byte == '\n') {
            LineFeed();
            ++i;
        } else {
            const std::size_t length = Utf8Length(byte);
            if (length == 0) return fail("a control byte or a stray UTF-8 byte");
            // Waits for the whole character before its continuation bytes are checked: E2 94 at
            // the end of one feed is drawn once the third byte arrives.
            if (i + length > text.size()) break;
            for (std::size_t k = 1; k < length; ++k) {
                if ((static_cast<unsigned char>(text[i + k]) & 0xc0) != 0x80) {
                    return fail("a broken UTF-8 character");
                }
            }
            Glyph(std::string_view(text).substr(i, length));
            i += length;
        }
    }
    // Empty when everything was consumed; otherwise the unfinished tail, which Feed() puts before
    // the next bytes.
    pending_ = text.substr(i);
    return true;
}

}  // namespace properties
