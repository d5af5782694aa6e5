// Hosts that run the door on its standard input and output: a
// pseudo-terminal of their own left in cooked mode (echo, line editing, CR to
// LF), or plain pipes; a DOOR.SYS that says COM0 for such a caller; and the
// hang-up of a host that signals before it kills.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <string>

#include "e2e/harness.h"
#include "e2e/host_road.h"

namespace tarvo::testing {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::seconds;

// The line on the door's standard input and output, named by variable.
DoorRun StdioRun(const BallotDir& dir, const char* variable) {
  DoorRun run = FastRun(dir);
  run.lineOnStdio = true;
  run.unset = {"DOOR_COM1"};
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
  WalkTheRoad(door);
  ExpectTheVoteKept(dir);
  EXPECT_TRUE(SameSettings(door.LineSettings(), door.lineAtStart()));
}

INSTANTIATE_TEST_SUITE_P(Variables, CookedTerminalHost,
                         ::testing::Values("DOOR_COM1", "DOOR_LINE"));

DoorRun PipesRun(const BallotDir& dir) {
  DoorRun run = StdioRun(dir, "DOOR_LINE");
  run.linePipes = true;
  return run;
}

TEST(PipesHost, OneCallersWholeRoad) {
  BallotDir dir;
  DoorProcess door(PipesRun(dir));
  WalkTheRoad(door);
  ExpectTheVoteKept(dir);
  EXPECT_EQ(door.errorBytes(), "");
}

// End of file on standard input is the caller gone: the door ends at once
// and the BBS gets its drop file back.
TEST(PipesHost, EndOfInputEndsTheDoorWithTheDropFileWritten) {
  BallotDir dir;
  WriteDoorSysWithLf(dir);
  DoorProcess door(PipesRun(dir));
  ReachTheMenu(door);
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
  ReachTheMenu(door);
  door.CallerTypes("q\r");
  ASSERT_TRUE(door.WaitForCaller("Thank you for using"));
  EXPECT_EQ(door.Exit(), 0);
  EXPECT_TRUE(dir.Read("DOOR.SYS").starts_with("COM0:\r\n")) << dir.Read("DOOR.SYS");
}

// One well-known host on hang-up: SIGHUP, 5 s, SIGTERM, 5 s, SIGKILL. It
// writes LF line ends on Unix. The door's clock runs at real speed here, from
// 10:00:59, so the caller's first minute in the door is over by the hang-up.
TEST(SignallingHost, HangUpWritesTheDropFileBackWholeAndEndsBeforeSigterm) {
  BallotDir dir;
  WriteDoorSysWithLf(dir);
  DoorRun run = StdioRun(dir, "DOOR_LINE");
  run.fakeTime = "@2026-01-05 10:00:59";
  DoorProcess door(run);
  ReachTheMenu(door);
  const auto hangUp = Clock::now();
  EXPECT_EQ(door.SignalUntilGone({SIGHUP, SIGTERM, SIGKILL}, seconds(5)), SIGHUP);
  EXPECT_LT(Clock::now() - hangUp, seconds(5));
  EXPECT_EQ(door.Exit(), 0);
  // Every line back, with the minutes left after one minute in the door.
  ExpectDoorSysWrittenBack(dir, "59");
}

}  // namespace
}  // namespace tarvo::testing
