// The door's clocks end to end, on a clock the test steps by hand: the
// keyboard timeout one second after 240 idle seconds and not at 240 (also at
// prompts that ask again every three minutes), the time limit below two
// minutes, and the idle re-opening of the caller's line.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <optional>
#include <string>

#include "base/text.h"
#include "e2e/harness.h"
#include "e2e/host_road.h"
#include "e2e/input_door.h"
#include "e2e/stepped_clock.h"
#include "support/pty_pair.h"

namespace tarvo::testing {
namespace {

class KernelClock : public ::testing::Test {
 protected:
  // A remote caller with this many minutes, logged on at 10:00, waiting at
  // the first opening screen.
  void StartDoor(int minutesLeft) {
    DoorSysCaller caller;
    caller.minutesLeft = minutesLeft;
    dir_.WriteDoorSys(caller);
    DoorRun run = dir_.Run();
    clock_.Steer(run);
    door_ = std::make_unique<DoorProcess>(run);
    ASSERT_TRUE(door_->WaitForCaller("Press <ENTER> to Continue"));
  }

  // Steps the clock and waits for the status bar's minutes left, which the
  // door recomputes on every pass in a second divisible by 30.
  void SetAndSeeMinutesLeft(std::string_view timeOfDay, int minutesLeft) {
    clock_.Set(timeOfDay);
    ASSERT_TRUE(door_->WaitFor(
        [&] { return Trim(door_->console().Text(25, 70, 4)) == std::to_string(minutesLeft); },
        "the status bar's minutes left"));
  }

  bool CallerSaw(std::string_view text) const {
    return door_->callerBytes().find(text) != std::string::npos;
  }

  std::string MinutesWrittenBack() const {
    const std::string doorSys = dir_.Read("DOOR.SYS");
    size_t at = 0;
    for (int line = 1; line < 19; ++line) at = doorSys.find("\r\n", at) + 2;
    return doorSys.substr(at, doorSys.find("\r\n", at) - at);
  }

  void ExpectFarewellAndWriteBack(const std::string& minutes) {
    ASSERT_TRUE(door_->WaitForCaller("Thank you for using Tarvo"));
    ASSERT_TRUE(door_->WaitForCaller("reloads."));
    EXPECT_EQ(door_->Exit(), 0);
    EXPECT_EQ(MinutesWrittenBack(), minutes);
    EXPECT_TRUE(SameSettings(door_->ConsoleSettings(), door_->consoleAtStart()));
    EXPECT_TRUE(SameSettings(door_->LineSettings(), door_->lineAtStart()));
  }

  BallotDir dir_;
  SteppedClock clock_{dir_.path()};
  std::unique_ptr<DoorProcess> door_;
};

TEST_F(KernelClock, KeyboardTimeoutAfter241IdleSecondsNotAt240) {
  StartDoor(60);
  SetAndSeeMinutesLeft("10:04:00", 56);
  EXPECT_FALSE(CallerSaw("Keyboard timeout"));
  clock_.Set("10:04:01");
  ASSERT_TRUE(door_->WaitForCaller("Keyboard timeout after 4.0 minutes . . ."));
  ExpectFarewellAndWriteBack("56");
}

// The menu's field is wiped each time its three minutes pass without an answer.
bool FieldWipedSince(DoorProcess& door, size_t from) {
  return WaitForCallerSince(door, from, "        ");
}

TEST_F(KernelClock, IdleAtTheMenuTimesOutThoughTheMenuAsksAgain) {
  StartDoor(60);
  ASSERT_TRUE(ReachMenu(*door_));
  ASSERT_TRUE(WaitInTheInput(*door_));
  const size_t mark = door_->callerBytes().size();
  clock_.Set("10:03:01");
  ASSERT_TRUE(FieldWipedSince(*door_, mark));
  SetAndSeeMinutesLeft("10:04:00", 56);
  EXPECT_FALSE(CallerSaw("Keyboard timeout"));
  clock_.Set("10:04:01");
  ASSERT_TRUE(door_->WaitForCaller("Keyboard timeout after 4.0 minutes . . ."));
  ExpectFarewellAndWriteBack("56");
}

TEST_F(KernelClock, IdleAtTheVoteQuestionTimesOutWithNoVote) {
  StartDoor(60);
  ASSERT_TRUE(ReachMenu(*door_));
  door_->CallerTypes("v\r");
  ASSERT_TRUE(door_->WaitForCaller("Which screen was your favorite"));
  ASSERT_TRUE(WaitInTheInput(*door_));
  const size_t mark = door_->callerBytes().size();
  clock_.Set("10:03:01");
  ASSERT_TRUE(WaitForCallerSince(*door_, mark, "Which screen was your favorite"));
  SetAndSeeMinutesLeft("10:04:00", 56);
  EXPECT_FALSE(CallerSaw("Keyboard timeout"));
  clock_.Set("10:04:01");
  ASSERT_TRUE(door_->WaitForCaller("Keyboard timeout after 4.0 minutes . . ."));
  ExpectFarewellAndWriteBack("56");
  EXPECT_EQ(dir_.Read("voters.dat"), "");
}

TEST_F(KernelClock, ACallerWhoTypesWithinEveryFourMinutesStays) {
  StartDoor(60);
  ASSERT_TRUE(ReachMenu(*door_));
  ASSERT_TRUE(WaitInTheInput(*door_));
  size_t mark = door_->callerBytes().size();
  clock_.Set("10:03:59");
  ASSERT_TRUE(FieldWipedSince(*door_, mark));
  SetAndSeeMinutesLeft("10:04:00", 56);
  door_->CallerTypes("1");
  ASSERT_TRUE(door_->WaitFor([&] { return door_->caller().Text(kAnswerRow, kAnswerCol, 1) == "1"; },
                             "the echo"));
  // 240 seconds after the key: the menu asks again, and the caller stays.
  mark = door_->callerBytes().size();
  SetAndSeeMinutesLeft("10:08:00", 52);
  ASSERT_TRUE(FieldWipedSince(*door_, mark));
  EXPECT_FALSE(CallerSaw("Keyboard timeout"));
  EXPECT_TRUE(door_->running());
  clock_.Set("10:08:01");
  ASSERT_TRUE(door_->WaitForCaller("Keyboard timeout after 4.0 minutes . . ."));
  ExpectFarewellAndWriteBack("52");
}

TEST_F(KernelClock, TimeExpiresWhenLessThanTwoMinutesAreLeft) {
  StartDoor(10);
  // Keys keep the keyboard timeout away: each opening screen is a new input.
  SetAndSeeMinutesLeft("10:04:00", 6);
  door_->CallerTypes("\r");
  ASSERT_TRUE(door_->WaitForCaller("How it works"));
  SetAndSeeMinutesLeft("10:08:00", 2);
  EXPECT_FALSE(CallerSaw("expired"));
  door_->CallerTypes("\r");
  ASSERT_TRUE(door_->WaitForCaller("Enter your selection"));
  clock_.Set("10:09:00");
  ASSERT_TRUE(door_->WaitForCaller("Sorry, but your time has expired!"));
  EXPECT_FALSE(CallerSaw("Keyboard timeout"));
  ExpectFarewellAndWriteBack("1");
}

// A pseudo-terminal has no port to reset: idle inside the window, the door
// keeps the line open and a key typed then is taken as at any other moment.
TEST_F(KernelClock, IdleWindowKeepsAPseudoTerminalOpen) {
  StartDoor(60);
  clock_.Set("10:00:52");
  door_->CallerTypes("\r");
  ASSERT_TRUE(door_->WaitForCaller("How it works"));
  EXPECT_TRUE(door_->DoorHasOpen(door_->linePath()));
  door_->Signal(SIGTERM);
  EXPECT_EQ(door_->Exit(), 0);
  EXPECT_TRUE(SameSettings(door_->LineSettings(), door_->lineAtStart()));
}

// The caller's line is a pseudo-terminal named by a path that goes away
// (its name is removed) while the caller is idle in the window: there is no
// port to open again, so the door neither closes nor looks the name up, and
// the call goes on with no fault.
TEST(IdleReopening, ALineWithoutAPortIsNotLookedUpAgain) {
  BallotDir dir;
  SteppedClock clock(dir.path());
  PtyPair line;
  const std::string device = dir.File("ttyUSB0");
  std::filesystem::create_symlink(line.slavePath, device);
  DoorRun run = dir.Run();
  clock.Steer(run);
  run.env.emplace_back("DOOR_COM1", device);
  run.callerFd = line.master;
  DoorProcess door(run);
  ASSERT_TRUE(door.WaitForCaller("Press <ENTER> to Continue"));
  std::filesystem::remove(device);
  clock.Set("10:00:52");
  door.CallerTypes("\r");
  ASSERT_TRUE(door.WaitForCaller("How it works"));
  door.Signal(SIGTERM);
  EXPECT_EQ(door.Exit(), 0);
  EXPECT_EQ(door.console().Dump().find("File not found"), std::string::npos);
  EXPECT_EQ(dir.Read("SORREL.ERR"), "");
}

// A line the host hands over as a descriptor has no port to re-open: a key
// the caller types while the door is idle in the window is not lost.
struct HandedLine {
  const char* name;
  HostLine line;
  const char* variable;
  const char* value;
};

void PrintTo(const HandedLine& line, std::ostream* out) { *out << line.name; }

class KeyDuringTheReopening : public ::testing::TestWithParam<HandedLine> {};

TEST_P(KeyDuringTheReopening, IsNotLost) {
  BallotDir dir;
  SteppedClock clock(dir.path());
  DoorRun run = dir.Run();
  clock.Steer(run);
  std::optional<SocketLine> socket;
  GiveLine(run, GetParam().line, socket, 3);
  run.env.emplace_back(GetParam().variable, GetParam().value);
  DoorProcess door(run);
  ASSERT_TRUE(door.WaitForCaller("Press <ENTER> to Continue"));
  for (const char* at : {"10:00:52", "10:01:52"}) {
    clock.Set(at);
    door.CallerTypes("\r");
    ASSERT_TRUE(door.WaitForCaller(at == std::string("10:00:52") ? "How it works"
                                                                 : "Enter your selection"));
  }
  door.Signal(SIGTERM);
  EXPECT_EQ(door.Exit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Lines, KeyDuringTheReopening,
                         ::testing::Values(HandedLine{.name = "StdioPty",
                                                      .line = HostLine::kStdioPty,
                                                      .variable = "DOOR_LINE",
                                                      .value = "stdio"},
                                           HandedLine{.name = "StdioPipes",
                                                      .line = HostLine::kStdioPipes,
                                                      .variable = "DOOR_LINE",
                                                      .value = "stdio"},
                                           HandedLine{.name = "SocketPair",
                                                      .line = HostLine::kSocketPair,
                                                      .variable = "DOOR_SOCKET_FD",
                                                      .value = "3"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarvo::testing
