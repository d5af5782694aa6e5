// The operator's chat on the running door: both sides type, long lines wrap,
// F10 inside does nothing, the operator's ESC ends it, and the minutes spent
// are given back. The door's clock is stepped by hand, in steps shorter than
// the keyboard timeout.
#include <gtest/gtest.h>

#include <string>

#include "e2e/input_door.h"
#include "e2e/stepped_clock.h"

namespace tarvo::testing {
namespace {

// The chat's next line has begun on both screens: the line before was ended
// by its Enter, so what is typed next goes to the new line.
bool ChatLineBegun(DoorProcess& door, int row) {
  return door.WaitFor(
      [&] {
        return door.caller().CursorRow() == row && door.caller().CursorCol() == 1 &&
               door.console().CursorRow() == row && door.console().CursorCol() == 1;
      },
      "chat line " + std::to_string(row));
}

TEST(OperatorChat, BothSidesTypeAndTheMinutesAreGivenBack) {
  BallotDir dir;
  SteppedClock clock(dir.path());
  DoorRun run = MenuRun(dir);
  clock.Steer(run);
  DoorProcess door(run);
  ASSERT_TRUE(ReachMenu(door));

  door.OperatorTypes(xterm::kF10);
  ASSERT_TRUE(door.WaitForCaller("Sysop CHAT active at 10:00"));
  EXPECT_TRUE(door.WaitForConsole("Sysop CHAT active at 10:00"));
  door.CallerTypes("hello sysop\r");
  ASSERT_TRUE(door.WaitForConsole("hello sysop"));
  ASSERT_TRUE(ChatLineBegun(door, 4));
  door.OperatorTypes("hi caller\r");
  ASSERT_TRUE(door.WaitForCaller("hi caller"));
  ASSERT_TRUE(ChatLineBegun(door, 5));
  EXPECT_EQ(door.caller().Text(3, 1, 11), "hello sysop");
  EXPECT_EQ(door.caller().Text(4, 1, 9), "hi caller");
  EXPECT_EQ(door.caller().CellAt(3, 1).fg, 10);

  // A line past the right edge: its last word moves to the next line.
  const std::string words = std::string(70, 'w') + " tailword";
  door.CallerTypes(words);
  ASSERT_TRUE(door.WaitFor([&] { return door.caller().Text(6, 1, 8) == "tailword"; }, "the wrap"));
  EXPECT_EQ(door.caller().Text(5, 71, 9), std::string(9, ' '));
  EXPECT_TRUE(
      door.WaitFor([&] { return door.console().Text(6, 1, 8) == "tailword"; }, "the wrap locally"));

  // Twelve minutes in steps the keyboard timeout allows; the caller's ESC and
  // the operator's F10 change nothing.
  std::string dots;
  for (const char* at : {"10:03", "10:06", "10:09", "10:12"}) {
    clock.Set(std::string(at) + ":00");
    // The door has the new time once its status bar shows it.
    ASSERT_TRUE(door.WaitFor([&] { return door.console().Text(25, 75, 5) == at; }, at));
    door.CallerTypes("\x1b.");
    dots += ".";
    // Echoed, so counted as activity, before the clock moves on.
    ASSERT_TRUE(door.WaitFor([&] { return door.caller().Text(6, 9, 4).starts_with(dots); },
                             "the activity"));
  }
  // F10 is complete at its last byte, so the ESC after it is a key of its own.
  door.OperatorTypes(xterm::kF10);
  door.OperatorTypes("\x1b");
  ASSERT_TRUE(WaitForCallerSince(door, 0, "Sysop CHAT ended at 10:12"));
  EXPECT_EQ(door.callerBytes().find("CHAT active"), door.callerBytes().rfind("CHAT active"));
  EXPECT_TRUE(door.WaitFor([&] { return door.console().Text(25, 71, 3) == " 60"; },
                           "sixty minutes left on the status bar"));

  // The clock stands still here: a key passes the closing screen.
  door.CallerTypes("q\r\r");
  ASSERT_TRUE(door.WaitForCaller("reloads."));
  EXPECT_EQ(door.Exit(), 0);
  EXPECT_NE(dir.Read("DOOR.SYS").find("\r\n60\r\n"), std::string::npos);
}

// Each side's text starts a line of its own, and once the chat ends the
// caller's screen is the menu exactly as it stood, its half-typed answer
// still in the field and still the answer.
TEST(OperatorChat, TheScreenIsPutBackAndEachSideTypesOnItsOwnLine) {
  BallotDir dir;
  DoorRun run = MenuRun(dir);
  DoorProcess door(run);
  ASSERT_TRUE(ReachMenu(door));
  door.CallerTypes("1");
  ASSERT_TRUE(door.WaitFor([&] { return door.caller().Text(kAnswerRow, kAnswerCol, 1) == "1"; },
                           "the answer's first digit"));
  const std::string menu = Look(door.caller());

  door.OperatorTypes(xterm::kF10);
  ASSERT_TRUE(door.WaitForCaller("Sysop CHAT active at 10:00"));
  door.CallerTypes("hi");
  ASSERT_TRUE(door.WaitFor([&] { return door.caller().Text(3, 1, 3) == "hi "; }, "the caller's"));
  door.OperatorTypes("yo");
  ASSERT_TRUE(door.WaitFor([&] { return door.caller().Text(4, 1, 3) == "yo "; }, "the sysop's"));
  EXPECT_EQ(door.caller().Text(3, 1, 5), "hi   ");
  // The console's pseudo-terminal is another stream: its bytes may be read after the caller's.
  EXPECT_TRUE(
      door.WaitFor([&] { return door.console().Text(4, 1, 3) == "yo "; }, "the sysop's locally"));

  door.OperatorTypes("\x1b");
  ASSERT_TRUE(door.WaitFor([&] { return Look(door.caller()) == menu; }, "the menu put back"));
  EXPECT_TRUE(door.WaitFor([&] { return door.console().Text(kAnswerRow, kAnswerCol, 1) == "1"; },
                           "the menu put back locally"));
  door.CallerTypes("\r");
  EXPECT_TRUE(door.WaitForCaller("Press <ENTER> to Continue"));
}

}  // namespace
}  // namespace tarvo::testing
