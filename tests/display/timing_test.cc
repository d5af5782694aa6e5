// Clock arithmetic across midnight, the door's waits and what ends them, and
// the local backspace.
#include "display/timing.h"

#include <gtest/gtest.h>

#include <string>

#include "display/fixed_wait.h"
#include "support/fakes.h"
#include "support/vterm_screen.h"

namespace tarvo {
namespace {

using testing::FakeClock;
using testing::FakeConsole;
using testing::FakeLine;
using testing::VtermScreen;

TEST(SecondsOfDay, CountsFromMidnight) {
  FakeClock clock;
  clock.SetTimeOfDay(0, 0, 0);
  EXPECT_EQ(SecondsOfDay(clock), 0);
  clock.SetTimeOfDay(14, 5, 9);
  EXPECT_EQ(SecondsOfDay(clock), 14 * 3600 + 5 * 60 + 9);
  // The minute count drops the seconds, so 14:05:09 is minute 845 and the last second of the day
  // still belongs to minute 1439.
  EXPECT_EQ(ClockMinute(clock), 14 * 60 + 5);
  clock.SetTimeOfDay(23, 59, 59);
  EXPECT_EQ(SecondsOfDay(clock), 86399);
  EXPECT_EQ(ClockMinute(clock), 1439);
}

TEST(SecondsSince, NeverNegativeAcrossMidnight) {
  EXPECT_EQ(SecondsSince(100, 160), 60);
  // A later time with a smaller count means midnight has passed, so a day is added: 10 - 86390 +
  // 86400 is 20.
  EXPECT_EQ(SecondsSince(86390, 10), 20);
  EXPECT_EQ(SecondsSince(500, 500), 0);
}

// Not every step backwards is midnight. From 9000 to 5400 the clock lost an hour, and adding a day
// would report 82800 idle seconds; from minute 1435 to 5 the step is nearly a whole day and counts
// as 10 minutes.
TEST(SecondsSince, AClockSetBackIsNoIdleness) {
  // Daylight saving ends: 02:30 becomes 01:30 again.
  EXPECT_EQ(SecondsSince(9000, 5400), 0);
  EXPECT_EQ(MinutesSince(150, 90), 0);
  EXPECT_EQ(MinutesSince(1435, 5), 10);
}

// The result is true when the wait ran its full length. Zero and negative lengths count as
// complete without a sleep.
TEST(WaitSeconds, SleepsWholeSecondsAndZeroReturnsAtOnce) {
  FakeClock clock;
  FakeLine line;
  EXPECT_TRUE(WaitSeconds(clock, line, 0));
  EXPECT_EQ(clock.sleptMs(), 0);
  EXPECT_TRUE(WaitSeconds(clock, line, -2));
  EXPECT_EQ(clock.sleptMs(), 0);
  EXPECT_TRUE(WaitSeconds(clock, line, 3));
  EXPECT_EQ(clock.sleptMs(), 3000);
}

struct HangUpCase {
  const char* name;
  bool lineOpen;
  bool signal;  // SIGHUP or SIGTERM, else the carrier drops
  bool endsEarly;
};

TEST(WaitSeconds, AHangUpEndsTheWaitWithin100Ms) {
  const HangUpCase cases[] = {
      {.name = "signal, line open", .lineOpen = true, .signal = true, .endsEarly = true},
      {.name = "signal, line closed", .lineOpen = false, .signal = true, .endsEarly = true},
      {.name = "carrier, line open", .lineOpen = true, .signal = false, .endsEarly = true},
      // A closed line cannot tell: its reopening does.
      {.name = "carrier, line closed", .lineOpen = false, .signal = false, .endsEarly = false},
  };
  for (const HangUpCase& c : cases) {
    SCOPED_TRACE(c.name);
    FakeClock clock;
    FakeLine line;
    if (c.lineOpen) line.Open(1, 0, 8, 0, 0, 2);
    clock.onSleep = [&] {
      // The hook runs as the fake clock sleeps. It does nothing until a second has gone by, so the
      // hang-up falls inside the wait of three seconds and not before it.
      if (clock.sleptMs() < 1000) return;
      if (c.signal) {
        line.SignalHangUp();
      } else {
        line.DropCarrier();
      }
    };
    EXPECT_EQ(WaitSeconds(clock, line, 3), !c.endsEarly);
    if (c.endsEarly) {
      EXPECT_GE(clock.sleptMs(), 1000);
      EXPECT_LE(clock.sleptMs(), 1100);
    } else {
      // Without a signal or an open line nothing can end the wait, so it must last its full
      // length.
      EXPECT_EQ(clock.sleptMs(), 3000);
    }
  }
}

TEST(SleepUnless, AsksBeforeEverySlice) {
  FakeClock clock;
  int asked = 0;
  // The condition would turn true at the fourth question. Sleeping 120 ms takes three slices, so
  // the call completes, and one question more than that would show in the count.
  EXPECT_TRUE(SleepUnless(clock, 120, [&] { return ++asked > 3; }));
  EXPECT_EQ(clock.sleptMs(), 120);
  EXPECT_EQ(asked, 3);  // 50, 50 and the last 20
  // The condition holds before the first slice, so the call returns false without sleeping and the
  // total stays at 120.
  EXPECT_FALSE(SleepUnless(clock, 1000, [&] { return true; }));
  EXPECT_EQ(clock.sleptMs(), 120);
}

struct BackspaceCase {
  int row, col;            // the door's cursor before
  int blankRow, blankCol;  // the cell blanked, and the position after
};

TEST(LocalBackspace, BlanksTheCellBeforeTheCursor) {
  // From column 1 the backspace goes to column 80 of the row above. At the top left corner there
  // is nowhere to go, so the cursor stays and that cell is blanked.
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
    // Filling the text rows with x makes the blanked cell stand out, as well as a wrong cell in
    // the same row.
    for (int r = 1; r <= 23; ++r) screen.Feed("\x1b[" + std::to_string(r) + ";1H" + full);
    int16_t row = static_cast<int16_t>(c.row);
    int16_t col = static_cast<int16_t>(c.col);
    // Row and column are passed by reference and must end up where the terminal's own cursor is,
    // which is checked against the screen below.
    LocalBackspace(console, row, col);
    screen.Feed(console.output);
    EXPECT_EQ(row, c.blankRow);
    EXPECT_EQ(col, c.blankCol);
    EXPECT_EQ(screen.CellAt(c.blankRow, c.blankCol).text, " ");
    EXPECT_EQ(screen.CursorRow(), c.blankRow);
    EXPECT_EQ(screen.CursorCol(), c.blankCol);
    // Only that one cell changed.
    std::string row1 = screen.RowText(c.blankRow);
    // With the blanked cell set back to x, the row must equal the untouched one.
    row1[static_cast<size_t>(c.blankCol - 1)] = 'x';
    EXPECT_EQ(row1, full);
  }
}

}  // namespace
}  // namespace tarvo
