// Hosts that hand the door the caller's socket: a TCP connection from a real
// telnet client, named by DOOR_COM1=fd:N or by line 2 of a DOOR32.SYS, and a
// socket pair on descriptor 3 announced by DOOR_SOCKET_FD=3.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "e2e/harness.h"
#include "e2e/host_road.h"
#include "e2e/input_door.h"

namespace tarvo::testing {
namespace {

// The door's number for the handed connection.
constexpr int kSocketFd = 5;

enum class Naming { kDoorCom1, kDoor32Sys };

// A telnet BBS has accepted the caller's connection and starts the door
// with it.
class TelnetHost : public ::testing::TestWithParam<Naming> {
 protected:
  DoorRun TelnetRun(Naming naming) {
    DoorRun run = FastRun(dir_);
    run.handedFds = {{telnet_.hostSocket(), kSocketFd}};
    run.callerFd = telnet_.terminal();
    if (naming == Naming::kDoor32Sys) {
      WriteDoor32Sys(dir_, 2, kSocketFd);
    } else {
      run.env = {{"DOOR_COM1", "fd:" + std::to_string(kSocketFd)}};
    }
    return run;
  }

  BallotDir dir_;
  TelnetCaller telnet_;
};

TEST_P(TelnetHost, OneCallersWholeRoad) {
  DoorProcess door(TelnetRun(GetParam()));
  ASSERT_NO_FATAL_FAILURE(WalkTheRoad(door));
  ExpectTheVoteKept(dir_);
}

INSTANTIATE_TEST_SUITE_P(Namings, TelnetHost,
                         ::testing::Values(Naming::kDoorCom1, Naming::kDoor32Sys),
                         [](const ::testing::TestParamInfo<Naming>& info) {
                           return info.param == Naming::kDoorCom1 ? "DoorCom1" : "Door32Sys";
                         });

// The client reports a new window size (IAC SB NAWS 0 100 0 30 IAC SE: a "d"
// among its bytes) while the menu waits: no byte of it is taken as typed,
// and the menu's answer that follows is the caller's alone. The report may
// reach the door before the caller's key or after it; neither echoes it.
TEST_F(TelnetHost, NegotiationAtAPromptIsNoTypedText) {
  DoorProcess door(TelnetRun(Naming::kDoorCom1));
  ASSERT_NO_FATAL_FAILURE(ReachTheMenu(door));
  ASSERT_TRUE(WaitForAnswerField(door, door.caller()));
  const size_t before = door.callerBytes().size();
  telnet_.Resize(30, 100);
  door.CallerTypes("3");
  ASSERT_TRUE(WaitForCallerSince(door, before, "3\x1b[0m"));
  EXPECT_EQ(PlainText(door.callerBytes().substr(before)), "3")
      << "the door echoed part of the report";
  door.CallerTypes("\r");
  ASSERT_TRUE(door.WaitFor([&] { return door.caller().Dump().find("VOTES") == std::string::npos; },
                           "screen 3"));
  EXPECT_TRUE(door.WaitForCaller("Pine forest"));
}

// Byte 255 is the telnet command byte: the door doubles it, and the client
// shows one.
TEST_F(TelnetHost, ByteTwoFiftyFiveInAScreenFileArrivesAsOneByte) {
  dir_.Write("screen10.ans", "One [\xff], two [\xff\xff], end.\r\n");
  DoorProcess door(TelnetRun(Naming::kDoorCom1));
  ASSERT_NO_FATAL_FAILURE(ReachTheMenu(door));
  door.CallerTypes("10");  // two characters fill the menu's answer
  ASSERT_TRUE(door.WaitForCaller("end."));
  EXPECT_NE(door.callerBytes().find("One [\xff], two [\xff\xff], end."), std::string::npos)
      << door.Describe();
}

TEST_F(TelnetHost, ACallerWhoDropsEndsTheDoorWithTheDropFileWritten) {
  WriteDoorSysWithLf(dir_);
  const int64_t firstMinute = WallMinute();
  DoorProcess door(TelnetRun(Naming::kDoorCom1));
  ASSERT_NO_FATAL_FAILURE(ReachTheMenu(door));
  telnet_.Quit();
  EXPECT_EQ(door.Exit(std::chrono::seconds(3)), 0);
  ExpectAnHoursCallWrittenBack(dir_, firstMinute);
}

// A host that relays the caller into a socket pair, on descriptor 3.
TEST(SocketPairHost, OneCallersWholeRoadOnDescriptorThree) {
  BallotDir dir;
  DoorRun run = FastRun(dir);
  std::optional<SocketLine> pair;
  GiveLine(run, HostLine::kSocketPair, pair, 3);
  run.env = {{"DOOR_SOCKET_FD", "3"}};
  DoorProcess door(run);
  ASSERT_NO_FATAL_FAILURE(WalkTheRoad(door));
  ExpectTheVoteKept(dir);
}

// A host that announces a socket it never handed over: descriptor 3 is not
// the caller, even though the door's own first pipe goes there. (On the
// real clock: libfaketime has a descriptor of its own open from the start.)
TEST(SocketPairHost, ADescriptorNotHandedOverIsReported) {
  BallotDir dir;
  DoorRun run = dir.Run();
  run.unset = {"DOOR_COM1"};
  run.env = {{"DOOR_SOCKET_FD", "3"}};
  DoorProcess door(run);
  EXPECT_TRUE(door.WaitForConsole("Bad File Number"));
  EXPECT_EQ(door.Exit(), 0);
  EXPECT_NE(dir.Read("SORREL.ERR").find("ERROR #  52 "), std::string::npos);
}

}  // namespace
}  // namespace tarvo::testing
