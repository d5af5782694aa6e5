// The clock of the day: the time of day in seconds and minutes, and
// differences across midnight and a clock set back.
#include "base/day_clock.h"

#include <gtest/gtest.h>

#include "support/fakes.h"

namespace tarvo {
namespace {

using testing::FakeClock;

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

}  // namespace
}  // namespace tarvo
