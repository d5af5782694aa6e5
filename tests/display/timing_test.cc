#include "display/timing.h"

#include <gtest/gtest.h>
#include <sys/utsname.h>

#include <string>

#include "display/kernel_release.h"
#include "support/fakes.h"
#include "support/vterm_screen.h"

namespace tarvo {
namespace {

using testing::FakeClock;
using testing::FakeConsole;
using testing::VtermScreen;

TEST(SecondsOfDay, CountsFromMidnight) {
  FakeClock clock;
  clock.SetTimeOfDay(0, 0, 0);
  EXPECT_EQ(SecondsOfDay(clock), 0);
  clock.SetTimeOfDay(14, 5, 9);
  EXPECT_EQ(SecondsOfDay(clock), 14 * 3600 + 5 * 60 + 9);
  EXPECT_EQ(ClockMinute(clock), 14 * 60 + 5);
  clock.SetTimeOfDay(23, 59, 59);
  EXPECT_EQ(SecondsOfDay(clock), 86399);
  EXPECT_EQ(ClockMinute(clock), 1439);
}

TEST(SecondsSince, NeverNegativeAcrossMidnight) {
  EXPECT_EQ(SecondsSince(100, 160), 60);
  EXPECT_EQ(SecondsSince(86390, 10), 20);
  EXPECT_EQ(SecondsSince(500, 500), 0);
}

TEST(SecondsSince, AClockSetBackIsNoIdleness) {
  // Daylight saving ends: 02:30 becomes 01:30 again.
  EXPECT_EQ(SecondsSince(9000, 5400), 0);
  EXPECT_EQ(MinutesSince(150, 90), 0);
  EXPECT_EQ(MinutesSince(1435, 5), 10);
}

TEST(WaitSeconds, SleepsWholeSecondsAndZeroReturnsAtOnce) {
  FakeClock clock;
  WaitSeconds(clock, 0);
  EXPECT_EQ(clock.sleptMs(), 0);
  WaitSeconds(clock, -2);
  EXPECT_EQ(clock.sleptMs(), 0);
  WaitSeconds(clock, 3);
  EXPECT_EQ(clock.sleptMs(), 3000);
}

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
    int16_t row = static_cast<int16_t>(c.row);
    int16_t col = static_cast<int16_t>(c.col);
    LocalBackspace(console, row, col);
    screen.Feed(console.output);
    EXPECT_EQ(row, c.blankRow);
    EXPECT_EQ(col, c.blankCol);
    EXPECT_EQ(screen.CellAt(c.blankRow, c.blankCol).text, " ");
    EXPECT_EQ(screen.CursorRow(), c.blankRow);
    EXPECT_EQ(screen.CursorCol(), c.blankCol);
    // Only that one cell changed.
    std::string row1 = screen.RowText(c.blankRow);
    row1[static_cast<size_t>(c.blankCol - 1)] = 'x';
    EXPECT_EQ(row1, full);
  }
}

TEST(KernelRelease, ReadsMajorAndMinor) {
  struct Case {
    const char* release;
    int major, minor;
  };
  const Case cases[] = {
      {"6.1.0-13-amd64", 6, 1}, {"5.15.153.1-microsoft", 5, 15},
      {"6.22", 6, 22},          {"4", 4, 0},
      {"2.6.32-754.el6", 3, 0}, {"", 3, 0},
      {"linux", 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.release);
    int16_t major = -1, minor = -1;
    ParseKernelRelease(c.release, major, minor);
    EXPECT_EQ(major, c.major);
    EXPECT_EQ(minor, c.minor);
  }
}

TEST(DosVersion, IsTheHostKernelRelease) {
  utsname host{};
  ASSERT_EQ(uname(&host), 0);
  int16_t major = 0, minor = 0;
  DosVersion(major, minor);
  EXPECT_GE(major, 3);
  EXPECT_EQ(std::string(host.release).rfind(std::to_string(major) + "." + std::to_string(minor), 0),
            0u)
      << host.release;
}

}  // namespace
}  // namespace tarvo
