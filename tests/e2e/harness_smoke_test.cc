// The harness itself, on the door's shortest runs: it starts the door with a
// console and a line (or host style on standard input and output), plays
// both sides, reads both screens and the exit code, runs the door's clock
// fast under libfaketime, and sees the terminals left as they were found.
#include <gtest/gtest.h>
#include <signal.h>

#include <memory>

#include "e2e/harness.h"

namespace tarvo::testing {
namespace {

// The door's own waits go ten times as fast. It starts clear of a second
// divisible by 30, at which the status bar is redrawn over the help bar.
constexpr const char* kFastClock = "@2026-01-05 10:00:02 x10";

TEST(HarnessSmoke, NoConfigurationUnderAFastClock) {
  BallotDir dir;
  DoorRun run;
  run.workDir = dir.path();
  // The refusal waits three seconds of the door's clock.
  run.fakeTime = "@2026-01-05 10:00:00 x20";
  const auto start = std::chrono::steady_clock::now();
  DoorProcess door(run);
  EXPECT_TRUE(door.WaitForConsole("No Configuration file has been specified!"));
  EXPECT_EQ(door.Exit(), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2500));
  EXPECT_EQ(door.console().Text(20, 20, 10), "No Configu");
  EXPECT_EQ(door.console().bells(), 1);
  EXPECT_EQ(door.callerBytes(), "");
  EXPECT_TRUE(SameSettings(door.ConsoleSettings(), door.consoleAtStart()));
}

// A remote caller on COM1, whose terminal answers the ANSI test.
class HarnessRemoteCaller : public ::testing::Test {
 protected:
  void StartDoor() {
    DoorRun run = dir_.Run();
    run.fakeTime = kFastClock;
    run.env = {{"SHELL", "/bin/sh"}, {"PS1", "tarvo-shell> "}};
    door_ = std::make_unique<DoorProcess>(run);
  }
  void ExpectTerminalsAsFound() {
    EXPECT_TRUE(SameSettings(door_->ConsoleSettings(), door_->consoleAtStart()));
    EXPECT_TRUE(SameSettings(door_->LineSettings(), door_->lineAtStart()));
  }
  BallotDir dir_;
  std::unique_ptr<DoorProcess> door_;
};

TEST_F(HarnessRemoteCaller, BothSidesAndTheTerminalsAsFoundAfterAHangUp) {
  StartDoor();
  ASSERT_TRUE(door_->WaitForCaller("Press <ENTER> to Continue"));
  ASSERT_TRUE(door_->WaitForConsole("Press <ENTER> to Continue"));
  // PC text reaches the caller unchanged and is shown as on a PC.
  EXPECT_EQ(door_->caller().Text(1, 1, 2), "╔═");
  EXPECT_EQ(door_->console().Text(1, 1, 2), "╔═");
  EXPECT_NE(door_->callerBytes().find("\xc9\xcd"), std::string::npos);
  // The operator's status bar is on the console only.
  EXPECT_EQ(door_->console().Text(24, 1, 22), "1 (38400) Demo Caller ");
  EXPECT_EQ(door_->console().CellAt(24, 3).bg, 7);
  EXPECT_EQ(door_->caller().RowText(24), std::string(80, ' '));
  // The operator's Home key, as an xterm sends it, shows the help bar.
  door_->OperatorTypes("\x1b[H");
  EXPECT_TRUE(door_->WaitForConsole("F5=Shell"));
  door_->CallerTypes("\r");
  EXPECT_TRUE(door_->WaitForCaller("How it works"));
  door_->HangUp();
  EXPECT_EQ(door_->Exit(), 0);
  EXPECT_TRUE(SameSettings(door_->ConsoleSettings(), door_->consoleAtStart()));
}

// The shell runs on the door's controlling terminal in the foreground and in
// the terminal's normal mode (Enter as a terminal sends it, CR, ends a line).
TEST_F(HarnessRemoteCaller, TheOperatorsShellOnTheConsole) {
  StartDoor();
  ASSERT_TRUE(door_->WaitForCaller("Press <ENTER> to Continue"));
  door_->OperatorTypes("\x1b[15~");
  ASSERT_TRUE(door_->WaitForCaller("Sysop has exited to DOS"));
  // Typed once the shell shows its prompt, as an operator does.
  ASSERT_TRUE(door_->WaitForConsole("tarvo-shell>"));
  door_->OperatorTypes("echo SHELL-$((40+2)) $(stty -a | grep -c ' icanon ')\r");
  EXPECT_TRUE(door_->WaitForConsole("SHELL-42 1"));
  door_->OperatorTypes("exit\r");
  EXPECT_TRUE(door_->WaitForCaller("I'm back. Thanks for waiting!"));
  door_->Signal(SIGTERM);
  EXPECT_EQ(door_->Exit(), 0);
  ExpectTerminalsAsFound();
}

TEST_F(HarnessRemoteCaller, SigtermEndsTheDoorWithTheTerminalsAsFound) {
  StartDoor();
  ASSERT_TRUE(door_->WaitForCaller("Press <ENTER> to Continue"));
  door_->Signal(SIGTERM);
  EXPECT_EQ(door_->Exit(), 0);
  ExpectTerminalsAsFound();
}

TEST_F(HarnessRemoteCaller, AFaultEndsTheDoorWithTheTerminalsAsFound) {
  dir_.Write("DOOR.SYS", "COM1:\r\n38400\r\n8\r\n1\r\n");
  StartDoor();
  EXPECT_TRUE(door_->WaitForConsole("Input Past End"));
  EXPECT_EQ(door_->Exit(), 0);
  ExpectTerminalsAsFound();
  EXPECT_NE(dir_.Read("SORREL.ERR").find("ERROR #  62 "), std::string::npos);
}

// Host style: the line is the door's standard input and output, a
// pseudo-terminal left in its cooked mode, named by DOOR_COM1 or DOOR_LINE.
class HarnessHostStyle : public ::testing::TestWithParam<const char*> {};

TEST_P(HarnessHostStyle, TheCallerGetsNoConsoleAndTheLineIsLeftAsFound) {
  BallotDir dir;
  DoorRun run = dir.Run();
  run.lineOnStdio = true;
  run.fakeTime = kFastClock;
  run.env = {{GetParam(), "stdio"}};
  DoorProcess door(run);
  ASSERT_TRUE(door.WaitForCaller("Press <ENTER> to Continue"));
  EXPECT_EQ(door.caller().RowText(24), std::string(80, ' ')) << door.Describe();
  // F8 from the caller's terminal is no operator key: no farewell, the door
  // goes on (the caller's two Enters answer the two prompts).
  door.CallerTypes("\x1b[19~\r\r");
  EXPECT_TRUE(door.WaitForCaller("Enter your selection"));
  EXPECT_EQ(door.caller().Dump().find("Thank you"), std::string::npos) << door.Describe();
  EXPECT_TRUE(door.running());
  door.Signal(SIGTERM);
  EXPECT_EQ(door.Exit(), 0);
  EXPECT_TRUE(SameSettings(door.LineSettings(), door.lineAtStart()));
}

INSTANTIATE_TEST_SUITE_P(Variables, HarnessHostStyle, ::testing::Values("DOOR_COM1", "DOOR_LINE"));

}  // namespace
}  // namespace tarvo::testing
