// The door's start-up end to end: each refusal with its exact text on the
// operator's screen, nothing to the caller and exit code 0; and the ANSI test
// of the caller's terminal over a pseudo-terminal.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <functional>
#include <string>

#include "e2e/harness.h"

namespace tarvo::testing {
namespace {

// At twenty times real speed a 2-second wait takes about 0.1 s. The fixed start also settles the
// date and minute that SORREL.ERR shows, as long as the door gets there within 60 faked seconds,
// which are 3 real ones.
DoorRun FastRun(const BallotDir& dir) {
  DoorRun run = dir.Run();
  run.fakeTime = "@2026-01-05 10:00:00 x20";  // the refusals' waits pass fast
  return run;
}

// One way to make the door refuse to start. prepare runs before the door does and may spoil the
// ballot directory, the run's settings or both.
struct RefusalCase {
  const char* name;
  std::function<void(const BallotDir&, DoorRun&)> prepare;
  std::vector<std::string> consoleLines;  // shown in this order
  // Left empty, it compares an empty prefix with an empty prefix, so such a case checks nothing
  // about the log.
  const char* errorLogStart = "";         // of SORREL.ERR's line
};

class StartUpRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(StartUpRefusal, ShowsItsTextAndEndsWithZero) {
  BallotDir dir;
  DoorRun run = FastRun(dir);
  GetParam().prepare(dir, run);
  // Read after prepare, so the comparison at the end is with the drop file the door was really
  // given.
  const std::string doorSysBefore = dir.Read("DOOR.SYS");
  DoorProcess door(run);
  // This loop only waits until each line has appeared; the order is checked below, on the final
  // screen.
  for (const std::string& line : GetParam().consoleLines) {
    ASSERT_TRUE(door.WaitForConsole(line));
  }
  EXPECT_EQ(door.Exit(), 0);
  const std::string screen = door.console().Dump();
  size_t at = 0;
  for (const std::string& line : GetParam().consoleLines) {
    // Each search starts where the line before was found, which proves the order. Once a line is
    // missing, at is npos and the lines after it fail too.
    at = screen.find(line, at);
    EXPECT_NE(at, std::string::npos) << line << "\n" << screen;
  }
  // Wholly empty, so not even the ANSI request went out before the refusal.
  EXPECT_EQ(door.callerBytes(), "");
  EXPECT_EQ(dir.Read("DOOR.SYS"), doorSysBefore);
  const std::string logStart = GetParam().errorLogStart;
  EXPECT_EQ(dir.Read("SORREL.ERR").substr(0, logStart.size()), logStart);
  EXPECT_TRUE(SameSettings(door.ConsoleSettings(), door.consoleAtStart()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartUpRefusal,
    ::testing::Values(
        RefusalCase{"NoConfigurationPath",
                    [](const BallotDir&, DoorRun& run) { run.args.clear(); },
                    {"No Configuration file has been specified!"}},
        RefusalCase{"UnknownDropFileName",
                    [](const BallotDir& dir, DoorRun&) { dir.WriteConfig(dir.File("CALLER.TXT")); },
                    {"Configuration error!  You must specify the path to one of the following:",
                     "USERS.SYS, PCBOARD.SYS, DOOR.SYS, CALLINFO.BBS, USERINFO.DAT,",
                     "DORINFOx.DEF, SFDOORS.DAT, CHAIN.TXT or GTUSER.BBS."}},
        RefusalCase{"ConfigurationOfThreeLines",
                    [](const BallotDir& dir, DoorRun&) {
                      // The file ends after its third line, so reading on gives fault 62. The
                      // expected log text stops after "10:00:" because the seconds depend on how
                      // fast the door got there.
                      dir.Write("tarvo.cfg", dir.File("DOOR.SYS") + "\r\nThe Test BBS\r\nTest\r\n");
                    },
                    {"Input Past End", "  Aborting......."},
                    "Sorrel: ERROR #  62  in Line 5  ON 01-05-2026 AT 10:00:"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StartUpRefusal, DoorSysShorterThan12BytesNamesItsPath) {
  BallotDir dir;
  // 7 bytes and 3 bytes with their line ends: 10 in all, under the 12 the door needs.
  dir.Write("DOOR.SYS", "COM1:\r\n0\r\n");
  DoorProcess door(FastRun(dir));
  EXPECT_EQ(door.Exit(), 0);
  EXPECT_EQ(door.callerBytes(), "");
  EXPECT_EQ(dir.Read("DOOR.SYS"), "COM1:\r\n0\r\n");
  // The message shows the path in capitals. The cast to unsigned char is needed because toupper is
  // undefined for negative values.
  std::string upper = dir.File("DOOR.SYS");
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_NE(door.console().Dump().find("Error reading " + upper), std::string::npos)
      << door.Describe();
}

// A host on standard input and output, with no operator's screen, that names
// a descriptor it never handed over: the sysop reads why on standard error.
TEST(StartUpRefusal, ADoorLineDescriptorNotHandedIsToldOnStandardError) {
  BallotDir dir;
  DoorRun run = FastRun(dir);
  run.lineOnStdio = true;
  run.linePipes = true;
  // Nothing in this run hands over a descriptor 9, so the door has no line to open and logs fault
  // 52.
  run.env.emplace_back("DOOR_LINE", "fd:9");
  DoorProcess door(run);
  EXPECT_EQ(door.Exit(), 0);
  EXPECT_EQ(door.callerBytes(), "");
  EXPECT_NE(door.errorBytes().find("tarvo: DOOR_LINE: descriptor 9 was not open when the door "
                                   "started\n"),
            std::string::npos)
      << door.errorBytes();
  EXPECT_NE(dir.Read("SORREL.ERR").find("ERROR #  52 "), std::string::npos);
}

struct AnsiAnswer {
  const char* name;
  const char* answer;
  bool passes;
};

class AnsiTest : public ::testing::TestWithParam<AnsiAnswer> {};

TEST_P(AnsiTest, TheTerminalsAnswerDecides) {
  BallotDir dir;
  DoorRun run = FastRun(dir);
  // The harness must not answer by itself, or the cases without a valid answer would pass the
  // test.
  run.callerAnswersAnsi = false;
  DoorProcess door(run);
  // ESC [6n asks a terminal for its cursor position. Typing waits for it, so that the bytes count
  // as the reply; at this clock speed the 2-second window is only about 0.1 s long.
  ASSERT_TRUE(door.WaitFor([&] { return door.callerBytes().find("\x1b[6n") != std::string::npos; },
                           "the request"));
  door.CallerTypes(GetParam().answer);
  if (GetParam().passes) {
    ASSERT_TRUE(door.WaitForCaller("The ANSI Screen Ballot"));
    // A door that passed goes on to serve the caller and has to be stopped; a refused one ends by
    // itself.
    door.Signal(SIGTERM);
  } else {
    ASSERT_TRUE(door.WaitForCaller("This Door requires ANSI.SYS compatibility!"));
  }
  EXPECT_EQ(door.Exit(), 0);
}

// The last case has the right digits and final R but lacks ESC [, so it must not count as a
// report.
INSTANTIATE_TEST_SUITE_P(Answers, AnsiTest,
                         ::testing::Values(AnsiAnswer{"CursorReport", "\x1b[24;80R", true},
                                           AnsiAnswer{"Nothing", "", false},
                                           AnsiAnswer{"NoBracket", "24;80R", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Under the real clock the opening screen follows the answer at once, well
// before the window of 2 seconds in which an answer counts has passed.
TEST(AnsiTest, TheOpeningScreenFollowsTheAnswer) {
  BallotDir dir;
  // No faked time here: a faster clock would shrink the very window being measured.
  DoorRun run = dir.Run();
  run.callerAnswersAnsi = false;
  DoorProcess door(run);
  ASSERT_TRUE(door.WaitFor([&] { return door.callerBytes().find("\x1b[6n") != std::string::npos; },
                           "the request"));
  const auto answered = std::chrono::steady_clock::now();
  door.CallerTypes("\x1b[24;80R");
  ASSERT_TRUE(door.WaitForCaller("The ANSI Screen Ballot"));
  // A door that sat out its window would need nearly 2000 ms, so 1500 tells the two apart with
  // room for a slow machine.
  EXPECT_LT(std::chrono::steady_clock::now() - answered, milliseconds(1500));
  door.Signal(SIGTERM);
  EXPECT_EQ(door.Exit(), 0);
}

TEST(AnsiTest, LocalCallerPassesWithNothingSent) {
  DoorSysCaller caller;
  // With this port the screens are awaited on the console, and the caller's side must stay empty
  // to the end, the ANSI request included.
  caller.port = "COM0:";
  BallotDir dir(caller);
  DoorProcess door(FastRun(dir));
  ASSERT_TRUE(door.WaitForConsole("Press <ENTER> to Continue"));
  EXPECT_TRUE(door.WaitForConsole("The ANSI Screen Ballot"));
  door.Signal(SIGTERM);
  EXPECT_EQ(door.Exit(), 0);
  EXPECT_EQ(door.callerBytes(), "");
}

}  // namespace
}  // namespace tarvo::testing
