// Loss of carrier end to end: the caller's line hangs up (or the BBS sends
// SIGHUP) while the door waits or while it sends a long screen. The door
// says nothing more to the caller, tells the operator, writes the drop file
// back and is gone within a second, with both terminals as it found them.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <string>

#include "e2e/harness.h"
#include "e2e/input_door.h"

namespace tarvo::testing {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

ino_t Inode(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

class CarrierLoss : public ::testing::Test {
 protected:
  void StartDoor(std::string_view waitFor) {
    DoorRun run = dir_.Run();
    run.fakeTime = "@2026-01-05 10:00:00 x10";  // the door's pauses pass fast
    doorSysBefore_ = Inode(dir_.File("DOOR.SYS"));
    door_ = std::make_unique<DoorProcess>(run);
    ASSERT_TRUE(door_->WaitForCaller(waitFor));
  }

  // The door ends within a second of the loss, the way a lost carrier ends it.
  void ExpectCarrierLostEnd(steady_clock::time_point lost) {
    EXPECT_EQ(door_->Exit(), 0);
    EXPECT_LT(steady_clock::now() - lost, milliseconds(1000));
    EXPECT_NE(door_->console().Dump().find("Carrier lost ... Loading The Test BBS"),
              std::string::npos)
        << door_->Describe();
    // Written back: the writer replaces the file whole.
    EXPECT_NE(Inode(dir_.File("DOOR.SYS")), doorSysBefore_);
    EXPECT_NE(dir_.Read("DOOR.SYS").find("\r\nDemo Caller\r\n"), std::string::npos);
    EXPECT_TRUE(SameSettings(door_->ConsoleSettings(), door_->consoleAtStart()));
  }

  BallotDir dir_;
  ino_t doorSysBefore_ = 0;
  std::unique_ptr<DoorProcess> door_;
};

TEST_F(CarrierLoss, HangUpWhileTheDoorWaits) {
  StartDoor("Press <ENTER> to Continue");
  door_->HangUp();
  ExpectCarrierLostEnd(steady_clock::now());
}

TEST_F(CarrierLoss, HangUpSignalSendsNoFarewell) {
  StartDoor("Press <ENTER> to Continue");
  const size_t before = door_->callerBytes().size();
  door_->Signal(SIGHUP);
  ExpectCarrierLostEnd(steady_clock::now());
  EXPECT_EQ(door_->callerBytes().find("Thank you", before), std::string::npos);
  // The line is still there for the BBS (a hung-up one has no settings left to restore).
  EXPECT_TRUE(SameSettings(door_->LineSettings(), door_->lineAtStart()));
}

TEST_F(CarrierLoss, HangUpWhileSendingALongScreen) {
  // Twenty lines of 200 KB each: far more than the line takes at once.
  std::string screen;
  for (int line = 0; line < 20; ++line) screen += std::string(200 * 1024, 'x') + "\r\n";
  dir_.Write("tarvo1.dat", screen);
  StartDoor("xxxxxxxx");
  door_->HangUp();
  ExpectCarrierLostEnd(steady_clock::now());
  EXPECT_LT(door_->callerBytes().size(), screen.size());
}

// SIGHUP during the three seconds of "Thank you for Voting!" (in real time, so
// that the signal surely falls inside them): the door ends within a second,
// not when the pause is over, and the vote and the drop file are kept.
TEST_F(CarrierLoss, HangUpSignalDuringThePauseAfterAVote) {
  doorSysBefore_ = Inode(dir_.File("DOOR.SYS"));
  door_ = std::make_unique<DoorProcess>(dir_.Run());
  ASSERT_TRUE(ReachMenu(*door_));
  door_->CallerTypes("v\r");
  ASSERT_TRUE(door_->WaitForCaller("Which screen was your favorite"));
  door_->CallerTypes("3\r");
  ASSERT_TRUE(door_->WaitForConsole("Thank you for Voting!"));
  door_->Signal(SIGHUP);
  ExpectCarrierLostEnd(steady_clock::now());
  EXPECT_EQ(dir_.Read("voters.dat"), "Demo Caller\r\n");
}

}  // namespace
}  // namespace tarvo::testing
