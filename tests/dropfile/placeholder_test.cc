/*
 * Smoke checks of the test support: a new fake session puts its caller on cursor row 1, and the
 * terminal screen turns escape codes into text and colours.
 */
#include <gtest/gtest.h>

#include "support/fakes.h"
#include "support/vterm_screen.h"

TEST(Placeholder, FakeSessionBuilds) {
  tarvo::testing::FakeSession fake;
  EXPECT_EQ(fake.caller.CursorRow, 1);
}

TEST(Placeholder, VtermRendersColours) {
  tarvo::testing::VtermScreen screen;
  // Colours come back as PC numbers: bold 33 is 6 + 8 = 14 and 41 is 4. The 0 before 30;47 drops
  // the bold, which would turn black into 8.
  screen.Feed("\x1b[24;1H\x1b[1;33;41mAB\x1b[0;30;47mC");
  EXPECT_EQ(screen.Text(24, 1, 3), "ABC");
  EXPECT_EQ(screen.CellAt(24, 1).fg, 14);
  EXPECT_EQ(screen.CellAt(24, 1).bg, 4);
  EXPECT_EQ(screen.CellAt(24, 3).fg, 0);
  EXPECT_EQ(screen.CellAt(24, 3).bg, 7);
}
