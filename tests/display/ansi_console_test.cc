// The ANSI console's stream: cursor moves and visibility sent only when they
// change, and output making the next move count again.
#include <gtest/gtest.h>

#include "support/fakes.h"

namespace tarvo {
namespace {

TEST(AnsiConsole, RepeatedCursorOperationsAreSentOnce) {
  testing::FakeConsole console;
  console.MoveCursor(5, 1);
  console.ShowCursor(true);
  console.MoveCursor(5, 1);
  console.ShowCursor(true);
  EXPECT_EQ(console.output, "\x1b[5;1H\x1b[?25h");
}

TEST(AnsiConsole, OutputMakesTheNextMoveCount) {
  testing::FakeConsole console;
  console.MoveCursor(5, 1);
  console.Write("x");
  console.MoveCursor(5, 1);
  console.SetScrollRegion(1, 23);  // moves the terminal's cursor home
  console.MoveCursor(5, 1);
  EXPECT_EQ(console.output, "\x1b[5;1Hx\x1b[5;1H\x1b[1;23r\x1b[5;1H");
}

TEST(AnsiConsole, VisibilityFollowsEveryChange) {
  testing::FakeConsole console;
  console.ShowCursor(true);
  console.ShowCursor(false);
  console.ShowCursor(true);
  EXPECT_EQ(console.output, "\x1b[?25h\x1b[?25l\x1b[?25h");
}

}  // namespace
}  // namespace tarvo
