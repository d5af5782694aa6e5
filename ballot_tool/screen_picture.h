// A ballot screen as the caller sees it when choosing it on the menu: the
// file's bytes go, as the door sends them, into the same terminal model the
// tests read screens with, 80 columns wide, the PC character set shown as
// Unicode.
#pragma once

#include <string_view>
#include <vector>

#include "display/vterm_screen.h"

namespace tarvo {

struct ScreenPicture {
  int rows = 0;
  int cols = 0;
  std::vector<VtermScreen::Cell> cells;  // row by row

  const VtermScreen::Cell& At(int row, int col) const {  // from 1
    return cells[static_cast<size_t>((row - 1) * cols + col - 1)];
  }
};

// 25 rows, more for a file of more lines than fit (drawn in one piece where
// the caller would page through it).
ScreenPicture DrawScreen(std::string_view fileBytes);

}  // namespace tarvo
