// A real terminal emulator (libvterm) fed with the bytes a terminal would get:
// what the caller or the operator actually sees, a row's text, a cell's
// character and colours (as PC colour numbers), the cursor. Tests check
// screens with it; the ballot tool draws the screens for the web with it.
#pragma once

#include <string>
#include <string_view>

#include "display/ansi_console.h"

struct VTerm;
struct VTermScreen;

namespace tarvo {

class VtermScreen {
 public:
  explicit VtermScreen(int rows = 25, int cols = 80);
  ~VtermScreen();
  VtermScreen(const VtermScreen&) = delete;
  VtermScreen& operator=(const VtermScreen&) = delete;

  void Feed(std::string_view bytes);

  struct Cell {
    std::string text;  // UTF-8; a blank for an empty cell
    int fg = 7;        // PC colour number 0-15 (bold counts as bright)
    int bg = 0;        // PC colour number 0-7
    bool blink = false;
    bool reverse = false;  // fg and bg are shown exchanged
  };
  // Rows and columns count from 1.
  Cell CellAt(int row, int col) const;
  // The row's characters, every column (empty cells as blanks).
  std::string RowText(int row) const;
  // The row's text from col for len cells.
  std::string Text(int row, int col, int len) const;
  // Every row joined with "\n", trailing blanks of each row removed.
  std::string Dump() const;
  int CursorRow() const;
  int CursorCol() const;
  int bells() const { return bells_; }
  int rows() const { return rows_; }
  int cols() const { return cols_; }

 private:
  VTerm* vt_;
  VTermScreen* screen_;
  int rows_;
  int cols_;
  int bells_ = 0;
};

// A PC caller's terminal: the door's bytes are PC text (code page 437),
// shown on the screen as their UTF-8 characters.
class Cp437Terminal : public AnsiConsole {
 public:
  explicit Cp437Terminal(VtermScreen& screen) : AnsiConsole(true), screen_(screen) {}
  bool Present() const override { return true; }
  std::string PollKey() override { return {}; }
  bool RunShell() override { return false; }

 protected:
  void Emit(std::string_view bytes) override { screen_.Feed(bytes); }

 private:
  VtermScreen& screen_;
};

}  // namespace tarvo
