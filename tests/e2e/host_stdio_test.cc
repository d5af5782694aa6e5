// Hosts that run the door on its standard input and output: a
// pseudo-terminal of their own left in cooked mode (echo, line editing, CR to
// LF), or plain pipes; a DOOR.SYS that says COM0 for such a caller; and the
// hang-up of a host that signals before it kills.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <optional>
#include <string>

#include "e2e/harness.h"
#include "e2e/host_road.h"
#include "e2e/stepped_clock.h"

namespace tarvo::testing {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::seconds;

// The line on the door's standard input and output, named by variable.
DoorRun StdioRun(const BallotDir& dir, const char* variable, HostLine line = HostLine::kStdioPty) {
  DoorRun run = FastRun(dir);
  std::optional<SocketLine> none;
  GiveLine(run, line, none, -1);
  run.env = {{variable, "stdio"}};
  return run;
}

class CookedTerminalHost : public ::testing::TestWithParam<const char*> {};

TEST_P(CookedTerminalHost, OneCallersWholeRoadWithEnterAsCrAndOneEcho) {
  BallotDir dir;
  DoorProcess door(StdioRun(dir, GetParam()));
  const termios& found = door.lineAtStart();
  ASSERT_EQ(found.c_lflag & (ECHO | ICANON), tcflag_t{ECHO | ICANON});
  ASSERT_EQ(found.c_iflag & ICRNL, tcflag_t{ICRNL});
  ASSERT_TRUE(door.WaitForCaller("Press <ENTER> to Continue"));
  // While the door holds the terminal, it neither echoes nor edits lines, and
  // Enter stays CR.
  const termios held = door.LineSettings();
  EXPECT_EQ(held.c_lflag & (ECHO | ICANON | ISIG), 0u);
  EXPECT_EQ(held.c_iflag & (ICRNL | INLCR | IGNCR), 0u);
  ASSERT_NO_FATAL_FAILURE(WalkTheRoad(door));
  ExpectTheVoteKept(dir);
  EXPECT_TRUE(SameSettings(door.LineSettings(), door.lineAtStart()));
}

INSTANTIATE_TEST_SUITE_P(Variables, CookedTerminalHost,
                         ::testing::Values("DOOR_COM1", "DOOR_LINE"));

DoorRun PipesRun(const BallotDir& dir) { return StdioRun(dir, "DOOR_LINE", HostLine::kStdioPipes); }

TEST(PipesHost, OneCallersWholeRoad) {
  BallotDir dir;
  DoorProcess door(PipesRun(dir));
  ASSERT_NO_FATAL_FAILURE(WalkTheRoad(door));
  ExpectTheVoteKept(dir);
  EXPECT_EQ(door.errorBytes(), "");
}

// End of file on standard input is the caller gone: the door ends at once
// and the BBS gets its drop file back.
TEST(PipesHost, EndOfInputEndsTheDoorWithTheDropFileWritten) {
  BallotDir dir;
  WriteDoorSysWithLf(dir);
  DoorProcess door(PipesRun(dir));
  ASSERT_NO_FATAL_FAILURE(ReachTheMenu(door));
  door.HangUp();
  EXPECT_EQ(door.Exit(seconds(3)), 0);
  ExpectDoorSysWrittenBack(dir, "60");
  EXPECT_EQ(door.errorBytes(), "");
}

TEST(StdioHost, DoorSysWithComZeroAndDoorLineStdioServesTheCaller) {
  DoorSysCaller local;
  local.port = "COM0:";
  BallotDir dir(local);
  DoorProcess door(StdioRun(dir, "DOOR_LINE"));
  ASSERT_NO_FATAL_FAILURE(ReachTheMenu(door));
  door.CallerTypes("q\r");
  ASSERT_TRUE(door.WaitForCaller("Thank you for using"));
  EXPECT_EQ(door.Exit(), 0);
  EXPECT_TRUE(dir.Read("DOOR.SYS").starts_with("COM0:\r\n")) << dir.Read("DOOR.SYS");
}

// A screen in one piece (it saves the cursor early) far larger than a
// terminal's buffer.
std::string HugeScreen() {
  std::string screen = "\x1b[s";
  for (int i = 0; i < 4000; ++i) screen += std::string(78, 'x') + "\r\n";
  return screen;
}

// One well-known host on hang-up: SIGHUP, 5 s, SIGTERM, 5 s, SIGKILL. It
// writes LF line ends on Unix. The door's clock runs at real speed here, from
// 10:00:59, so the caller's first minute in the door is over by the hang-up.
// The signal comes while the menu waits, or while the door is sending a
// screen that the host no longer reads.
class SignallingHost : public ::testing::TestWithParam<bool> {};

TEST_P(SignallingHost, HangUpWritesTheDropFileBackWholeAndEndsBeforeSigterm) {
  const bool outputBacksUp = GetParam();
  BallotDir dir;
  WriteDoorSysWithLf(dir);
  dir.Write("screen10.ans", HugeScreen());
  DoorRun run = StdioRun(dir, "DOOR_LINE");
  SteppedClock clock(dir.path());
  clock.Set("10:00:59");
  clock.Steer(run);
  DoorProcess door(run);
  ASSERT_NO_FATAL_FAILURE(ReachTheMenu(door));
  clock.Set("10:01:00");  // a minute into the door by the clock
  if (outputBacksUp) {
    door.StopReadingCaller();
    door.CallerTypes("10");
    // Far more than the echo and the menu's wipe (a pseudo-terminal holds
    // about 4 KB for its reader): the screen is on its way and backs up.
    ASSERT_TRUE(door.WaitFor([&] { return door.CallerUnread() > 2048; }, "the screen backing up"));
  }
  const auto hangUp = Clock::now();
  EXPECT_EQ(door.SignalUntilGone({SIGHUP, SIGTERM, SIGKILL}, seconds(5)), SIGHUP);
  EXPECT_LT(Clock::now() - hangUp, seconds(5));
  EXPECT_EQ(door.Exit(), 0);
  // Every line back, with the minutes left after one minute in the door.
  ExpectDoorSysWrittenBack(dir, "59");
}

INSTANTIATE_TEST_SUITE_P(Moments, SignallingHost, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "WhileOutputBacksUp" : "AtTheMenu";
                         });

// Another host closes its side of the pseudo-terminal.
TEST(TerminalClosingHost, TheDoorEndsWithTheDropFileWritten) {
  BallotDir dir;
  WriteDoorSysWithLf(dir);
  DoorProcess door(StdioRun(dir, "DOOR_LINE"));
  ASSERT_NO_FATAL_FAILURE(ReachTheMenu(door));
  door.HangUp();
  EXPECT_EQ(door.Exit(seconds(3)), 0);
  ExpectDoorSysWrittenBack(dir, "60");
}

}  // namespace
}  // namespace tarvo::testing
