// A minimal ECMA-48 terminal: the picture, cursor and colours that the bytes the POSIX
// display sends leave on a terminal with deferred wrap, for comparing with the screen model.
// Anything else the display never sends is refused, so a stray control byte shows up.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace properties {

constexpr int TerminalDefault = -1;  // no SGR colour in force

struct ReplayCell {
    std::string Glyph = " ";  // one character, UTF-8
    int Foreground = TerminalDefault;
    int Background = TerminalDefault;
};

class TerminalReplay {
  public:
    TerminalReplay(int columns, int rows);

    // False, with Error() telling why, at a byte or sequence outside the display's set.
    bool Feed(std::string_view bytes);
    const std::string& Error() const { return error_; }

    const ReplayCell& Cell(int column, int row) const;  // 1-based
    int CursorColumn() const { return column_; }
    int CursorRow() const { return row_; }
    int Bells() const { return bells_; }

  private:
    bool Sequence(std::string_view parameters, char final);
    bool Graphics(std::string_view parameters);
    void Glyph(std::string_view glyph);
    void LineFeed();
    void EraseLine(int row);
    ReplayCell& At(int column, int row);

    int columns_;
    int rows_;
    std::vector<ReplayCell> cells_;
    int column_ = 1;
    int row_ = 1;
    bool wrapPending_ = false;
    int top_ = 1;
    int bottom_;
    int savedColumn_ = 1;
    int savedRow_ = 1;
    int foreground_ = TerminalDefault;
    int background_ = TerminalDefault;
    int bells_ = 0;
    std::string pending_;  // an escape sequence or UTF-8 character split across feeds
    std::string error_;
};

}  // namespace properties
