// The door's fixed waits and what ends them.
#include "display/fixed_wait.h"

#include <gtest/gtest.h>

#include "support/fakes.h"

namespace tarvo {
namespace {

using testing::FakeClock;
using testing::FakeLine;

// WaitSeconds and SleepUnless run here on a fake clock, whose sleptMs total stands for the time
// passed, so no test really waits. Both return true when the full time was slept and false when
// something cut it short. The clock's onSleep hook lets a test change the line in the middle of a
// wait.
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
    // The hook does nothing until 1000 ms have been slept in total, so the hang-up falls inside
    // the three-second wait and must be noticed by a later check.
    clock.onSleep = [&] {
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
      EXPECT_EQ(clock.sleptMs(), 3000);
    }
  }
}

TEST(SleepUnless, AsksBeforeEverySlice) {
  FakeClock clock;
  int asked = 0;
  // The answer turns true only at a fourth question, so success also shows that nothing is asked
  // after the last slice.
  EXPECT_TRUE(SleepUnless(clock, 120, [&] { return ++asked > 3; }));
  EXPECT_EQ(clock.sleptMs(), 120);
  EXPECT_EQ(asked, 3);  // 50, 50 and the last 20
  // A yes to the first question ends the call before any sleep, which leaves the total at 120.
  EXPECT_FALSE(SleepUnless(clock, 1000, [&] { return true; }));
  EXPECT_EQ(clock.sleptMs(), 120);
}

}  // namespace
}  // namespace tarvo
