// Hosts that run the door on its standard input and output: a
// pseudo-terminal of their own left in cooked mode (echo, line editing, CR to
// LF), or plain pipes; a DOOR.SYS that says COM0 for such a caller; and the
// hang-up of a host that signals before it kills.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <string>
#include <vector>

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
  const std::string original = dir.Read("DOOR.SYS");
  DoorProcess door(PipesRun(dir));
  ReachTheMenu(door);
  door.HangUp();
  EXPECT_EQ(door.Exit(seconds(3)), 0);
  const std::string written = dir.Read("DOOR.SYS");
  EXPECT_TRUE(written.starts_with("COM1:\r\n38400\r\n")) << written;
  EXPECT_NE(written.find("\r\nDemo Caller\r\n"), std::string::npos);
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

std::string WithLineEnds(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  for (size_t at = 0;;) {
    const size_t end = text.find(from, at);
    out.append(text.substr(at, end - at));
    if (end == std::string_view::npos) return out;
    out.append(to);
    at = end + from.size();
  }
}

// The lines of a file whose lines all end in CR LF.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2) {
    lines.push_back(text.substr(at, end - at));
  }
  return lines;
}

// One well-known host on hang-up: SIGHUP, 5 s, SIGTERM, 5 s, SIGKILL. It
// writes LF line ends on Unix. The door's clock runs at real speed here, from
// 10:00:59, so the caller's first minute in the door is over by the hang-up.
TEST(SignallingHost, HangUpWritesTheDropFileBackWholeAndEndsBeforeSigterm) {
  BallotDir dir;
  const std::string crLf = dir.Read("DOOR.SYS");
  dir.Write("DOOR.SYS", WithLineEnds(crLf, "\r\n", "\n"));
  DoorRun run = StdioRun(dir, "DOOR_LINE");
  run.fakeTime = "@2026-01-05 10:00:59";
  DoorProcess door(run);
  ReachTheMenu(door);
  const auto hangUp = Clock::now();
  EXPECT_EQ(door.SignalUntilGone({SIGHUP, SIGTERM, SIGKILL}, seconds(5)), SIGHUP);
  EXPECT_LT(Clock::now() - hangUp, seconds(5));
  EXPECT_EQ(door.Exit(), 0);
  // Every line back in the writer's CR LF, with the minutes left after one
  // minute in the door.
  const std::string written = dir.Read("DOOR.SYS");
  const std::vector<std::string> lines = Lines(written);
  ASSERT_EQ(lines.size(), 52u) << written;
  EXPECT_TRUE(written.ends_with("\r\n"));
  for (const std::string& line : lines) EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos);
  EXPECT_EQ(lines[9], "Demo Caller");
  EXPECT_EQ(lines[18], "59");
  EXPECT_EQ(lines[49], "A caller of the demo");
}

}  // namespace
}  // namespace tarvo::testing
