// The minutes in the door and left, counted in whole clock minutes across
// midnight and without wrapping on a huge allowance.
#include "display/time_left.h"

#include <gtest/gtest.h>

#include "support/fakes.h"

namespace tarvo {
namespace {

using testing::FakeSession;

TEST(UpdateTimeLeft, CountsWholeClockMinutesAcrossMidnight) {
  const struct {
    // The inputs are minutes of the day. Past midnight the current minute runs on if the door
    // started the day before: 00:05 becomes 1445, so a start at 1438 gives 7 minutes.
    const char* name;
    // TimeAdjust is subtracted, so a negative value adds time: 10 - 6 + 5 leaves 9. With +5 the
    // sum is -1, and the result stops at 0.
    int doorStart, logon, remaining, adjust;
    int hour, minute, second;
    int now, inDoor, used, left;
  } cases[] = {
      {"one minute at the turn of the minute", 605, 600, 30, 0, 10, 6, 0, 606, 1, 6, 29},
      {"seconds do not count", 605, 600, 30, 0, 10, 5, 59, 605, 0, 5, 30},
      {"door across midnight", 1438, 1430, 60, 0, 0, 5, 0, 1445, 7, 15, 53},
      {"logon before midnight", 5, 1430, 60, 0, 0, 10, 0, 10, 5, 20, 55},
      {"operator's gift runs out", 600, 600, 10, -5, 10, 16, 0, 616, 16, 16, 0},
      {"operator took time", 600, 600, 10, 5, 10, 6, 0, 606, 6, 6, 0},
      {"time added", 600, 600, 10, -5, 10, 6, 0, 606, 6, 6, 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeSession f;
    f.caller.DoorStartMinute = static_cast<int16_t>(c.doorStart);
    f.caller.LogonMinute = static_cast<int16_t>(c.logon);
    f.caller.MinutesRemaining = static_cast<int16_t>(c.remaining);
    f.caller.TimeAdjust = static_cast<int16_t>(c.adjust);
    f.clock.SetTimeOfDay(c.hour, c.minute, c.second);
    UpdateTimeLeft(f.session);
    EXPECT_EQ(f.caller.NowMinute, c.now);
    EXPECT_EQ(f.caller.MinutesInDoor, c.inDoor);
    // Minutes used wrap on their own: logon at 1430 and now at 10 give 10 + 1440 - 1430, which is
    // 20.
    EXPECT_EQ(f.caller.MinutesUsed, c.used);
    EXPECT_EQ(f.caller.MinutesLeft, c.left);
  }
}

TEST(UpdateTimeLeft, HugeAllowanceDoesNotWrap) {
  FakeSession f;
  f.caller.DoorStartMinute = 600;
  // The sum is 32767 + 32768, or 65535, which a 16-bit field cannot hold. The result must stop at
  // 32767 instead of turning negative.
  f.caller.MinutesRemaining = 32767;
  f.caller.TimeAdjust = -32768;
  f.clock.SetTimeOfDay(10, 0, 0);
  UpdateTimeLeft(f.session);
  EXPECT_EQ(f.caller.MinutesLeft, 32767);
}

}  // namespace
}  // namespace tarvo
