// The backspace on the operator's screen: the cell blanked, the wrap to the
// row above and the corner that stays.
#include "door/local_backspace.h"

#include <gtest/gtest.h>

#include <string>

#include "support/fakes.h"
#include "support/vterm_screen.h"

namespace tarvo {
namespace {

using testing::FakeConsole;
using testing::VtermScreen;

struct BackspaceCase {
  int row, col;            // the door's cursor before
  int blankRow, blankCol;  // the cell blanked, and the position after
};

TEST(LocalBackspace, BlanksTheCellBeforeTheCursor) {
  const BackspaceCase cases[] = {
      {5, 10, 5, 9},
      {5, 1, 4, 80},
      {1, 1, 1, 1},
      {1, 2, 1, 1},
  };
  for (const BackspaceCase& c : cases) {
    SCOPED_TRACE("cursor at " + std::to_string(c.row) + "," + std::to_string(c.col));
    FakeConsole console;
    VtermScreen screen;
    std::string full(80, 'x');
    for (int r = 1; r <= 23; ++r) screen.Feed("\x1b[" + std::to_string(r) + ";1H" + full);
    const ScreenCell back =
        LocalBackspace(console, {static_cast<int16_t>(c.row), static_cast<int16_t>(c.col)});
    screen.Feed(console.output);
    EXPECT_EQ(back.row, c.blankRow);
    EXPECT_EQ(back.col, c.blankCol);
    EXPECT_EQ(screen.CellAt(c.blankRow, c.blankCol).text, " ");
    EXPECT_EQ(screen.CursorRow(), c.blankRow);
    EXPECT_EQ(screen.CursorCol(), c.blankCol);
    // Only that one cell changed.
    std::string row1 = screen.RowText(c.blankRow);
    row1[static_cast<size_t>(c.blankCol - 1)] = 'x';
    EXPECT_EQ(row1, full);
  }
}

}  // namespace
}  // namespace tarvo
