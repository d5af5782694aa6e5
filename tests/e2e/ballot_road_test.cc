// One caller's whole road through the ballot, as the BBS starts the door and
// the caller and the operator see it: opening screens, the menu, a view, a
// vote and its refusal, the way out, and the files left behind (safe to
// show on a terminal whatever the caller's name holds).
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "base/text.h"
#include "e2e/harness.h"
#include "e2e/input_door.h"
#include "e2e/stepped_clock.h"

namespace tarvo::testing {
namespace {

TEST(BallotRoad, OneCallerViewsVotesAndLeaves) {
  BallotDir dir;
  DoorProcess door(MenuRun(dir));
  ASSERT_TRUE(ReachMenu(door));
  EXPECT_NE(dir.Read("tarvo.log").find("Demo Caller entered door at "), std::string::npos);

  VtermScreen& menu = door.caller();
  EXPECT_EQ(menu.Text(5, 5, 58), "            ANSI Screen Description                  VOTES");
  EXPECT_EQ(menu.Text(9, 5, 10), "      4.] ");
  EXPECT_EQ(menu.Text(9, 15, 16), "Harbour at night");
  EXPECT_EQ(menu.Text(8, 15, 11), "Pine forest");
  EXPECT_EQ(menu.Text(9, 60, 4), "12  ");
  EXPECT_EQ(menu.Text(8, 60, 4), "7   ");
  EXPECT_EQ(menu.Text(15, 5, 10), "     10.] ");
  // The cursor waits on the answer's field.
  EXPECT_TRUE(door.WaitFor([&] { return menu.CursorRow() == 18 && menu.CursorCol() == 48; },
                           "the cursor on the answer's field"));
  // The operator sees the same menu above the status bar.
  EXPECT_TRUE(door.WaitForConsole("ANSI Screen Description"));

  door.CallerTypes("3\r");
  ASSERT_TRUE(door.WaitForCaller("Pine forest"));
  ASSERT_TRUE(door.WaitForCaller("Press <ENTER> to Continue"));
  door.CallerTypes("\r");
  ASSERT_TRUE(door.WaitForCaller("Enter your selection"));

  door.CallerTypes("v\r");
  ASSERT_TRUE(door.WaitForCaller("Which screen was your favorite"));
  door.CallerTypes("3\r");
  ASSERT_TRUE(door.WaitForCaller("Thank you for Voting!"));
  ASSERT_TRUE(door.WaitFor([&] { return menu.Text(8, 60, 4) == "8   "; }, "the new count"));
  EXPECT_EQ(dir.Read("tarvo.vot"), "3\r\n0\r\n8\r\n12\r\n1\r\n0\r\n0\r\n0\r\n0\r\n0\r\n");
  EXPECT_EQ(dir.Read("voters.dat"), "Demo Caller\r\n");
  EXPECT_NE(dir.Read("tarvo.log").find("Demo Caller voted for screen #3\r\n"), std::string::npos);

  door.CallerTypes("v\r");
  ASSERT_TRUE(door.WaitForCaller("You have already voted for a ANSI screen!"));
  ASSERT_TRUE(door.WaitFor([&] { return menu.Text(18, 5, 24) == "  Enter your selection <"; },
                           "the menu again"));
  EXPECT_EQ(dir.Read("voters.dat"), "Demo Caller\r\n");

  door.CallerTypes("q\r");
  ASSERT_TRUE(door.WaitForCaller("Thank you for using"));
  ASSERT_TRUE(door.WaitForCaller("reloads."));
  EXPECT_EQ(door.Exit(), 0);
  // The closing screen went out before the farewell.
  EXPECT_NE(door.callerBytes().rfind("The ANSI Screen Ballot"), std::string::npos);
  const std::string doorSys = dir.Read("DOOR.SYS");
  EXPECT_NE(doorSys.find("\r\nDemo Caller\r\n"), std::string::npos);
  EXPECT_TRUE(SameSettings(door.ConsoleSettings(), door.consoleAtStart()));
  EXPECT_TRUE(SameSettings(door.LineSettings(), door.lineAtStart()));
}

// Whether a file's bytes are safe to show on a terminal with tail: no control
// but the line ends, no DEL.
bool TailSafe(const std::string& bytes) {
  for (const char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    if ((c < 0x20 && c != '\r' && c != '\n') || c == 0x7f) return false;
  }
  return true;
}

// A drop file's name with a title change, a bell and a DEL in it: the files a
// sysop reads with tail hold none of them and keep the PC letter, and the
// caller calling again is still known as a voter.
TEST(BallotRoad, ACallersControlBytesNeverReachTheFiles) {
  DoorSysCaller caller;
  caller.name = "Ren\x82 \x1b]0;owned\x07Vo\x7fter";
  BallotDir dir(caller);
  {
    DoorProcess door(MenuRun(dir));
    ASSERT_TRUE(ReachMenu(door));
    door.CallerTypes("v\r");
    ASSERT_TRUE(door.WaitForCaller("Which screen was your favorite"));
    door.CallerTypes("3\r");
    ASSERT_TRUE(door.WaitForCaller("Thank you for Voting!"));
    ASSERT_TRUE(
        door.WaitFor([&] { return door.caller().Text(8, 60, 4) == "8   "; }, "the new count"));
    door.CallerTypes("q\r");
    ASSERT_TRUE(door.WaitForCaller("Thank you for using"));
    EXPECT_EQ(door.Exit(), 0);
  }
  const std::string log = dir.Read("tarvo.log");
  EXPECT_TRUE(TailSafe(log)) << Printable(log);
  EXPECT_TRUE(TailSafe(dir.Read("voters.dat"))) << Printable(dir.Read("voters.dat"));
  EXPECT_EQ(dir.Read("voters.dat"), "Ren\x82  ]0;owned Vo ter\r\n");
  EXPECT_NE(log.find("Ren\x82  ]0;owned Vo ter voted for screen #3\r\n"), std::string::npos)
      << Printable(log);

  DoorProcess again(MenuRun(dir));
  ASSERT_TRUE(ReachMenu(again));
  again.CallerTypes("v\r");
  ASSERT_TRUE(again.WaitForCaller("You have already voted for a ANSI screen!"));
  again.Signal(SIGTERM);
  EXPECT_EQ(again.Exit(), 0);
  EXPECT_EQ(dir.Read("tarvo.vot"), "3\r\n0\r\n8\r\n12\r\n1\r\n0\r\n0\r\n0\r\n0\r\n0\r\n");
  EXPECT_TRUE(TailSafe(dir.Read("tarvo.log"))) << Printable(dir.Read("tarvo.log"));
}

TEST(BallotRoad, CallerWithoutAnsiIsSentBack) {
  BallotDir dir;
  DoorRun run = MenuRun(dir);
  run.callerAnswersAnsi = false;
  DoorProcess door(run);
  ASSERT_TRUE(door.WaitForCaller("This Door requires ANSI.SYS compatibility!"));
  ASSERT_TRUE(door.WaitForCaller("Returning you to the BBS"));
  EXPECT_EQ(door.Exit(), 0);
  EXPECT_EQ(dir.Read("tarvo.log"), "");
}

struct ColourAnswer {
  const char* keys;
  bool staysOn;
};

class ColourQuestion : public ::testing::TestWithParam<ColourAnswer> {};

TEST_P(ColourQuestion, OnlyNoSendsTheCallerBack) {
  DoorSysCaller caller;
  caller.graphics = "NG";
  BallotDir dir(caller);
  DoorProcess door(MenuRun(dir));
  ASSERT_TRUE(door.WaitForCaller("You will need to be in Color Mode to use Tarvo!"));
  ASSERT_TRUE(door.WaitForCaller("[Y/n] >"));
  door.CallerTypes(GetParam().keys);
  if (GetParam().staysOn) {
    ASSERT_TRUE(door.WaitForCaller("The ANSI Screen Ballot"));
    door.Signal(SIGTERM);
  } else {
    ASSERT_TRUE(door.WaitForCaller("Thank you for using"));
  }
  EXPECT_EQ(door.Exit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Answers, ColourQuestion,
                         ::testing::Values(ColourAnswer{"n", false}, ColourAnswer{"N", false},
                                           ColourAnswer{"y", true}, ColourAnswer{"\r", true},
                                           ColourAnswer{"x", true}));

TEST(BallotRoad, NoAnswerToTheColourQuestionSwitchesColourOn) {
  DoorSysCaller caller;
  caller.graphics = "NG";
  BallotDir dir(caller);
  // On a clock the test sets: the question's three minutes pass at once, and
  // the ANSI test's window stays in real time for the answer.
  SteppedClock clock(dir.path());
  DoorRun run = dir.Run();
  clock.Steer(run);
  DoorProcess door(run);
  ASSERT_TRUE(door.WaitForCaller("[Y/n] >"));
  ASSERT_TRUE(WaitInTheInput(door));
  clock.Set("10:03:01");
  ASSERT_TRUE(door.WaitForCaller("The ANSI Screen Ballot"));
  door.Signal(SIGTERM);
  EXPECT_EQ(door.Exit(), 0);
}

}  // namespace
}  // namespace tarvo::testing
