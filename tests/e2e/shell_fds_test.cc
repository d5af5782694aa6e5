// The operator's shell holds nothing of the door's: on a socket line and on a
// pseudo-terminal line, with the ballot's log open, the shell started by F5
// has descriptors 0, 1 and 2, all the console's terminal, and no other.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/harness.h"
#include "e2e/host_road.h"
#include "e2e/input_door.h"

namespace tarvo::testing {
namespace {

class ShellDescriptors : public ::testing::TestWithParam<HostLine> {};

TEST_P(ShellDescriptors, AreTheConsolesTerminalAndNothingElse) {
  BallotDir dir;
  // At the real clock: libfaketime would open descriptors of its own in the shell.
  DoorRun run = dir.Run();
  std::optional<SocketLine> socket;
  GiveLine(run, GetParam(), socket, 3);
  if (socket) run.env.emplace_back("DOOR_LINE", "fd:3");
  run.env.emplace_back("SHELL", TARVO_LIST_FDS_EXE);
  run.env.emplace_back("TARVO_FD_LIST", dir.File("fds"));
  DoorProcess door(run);
  // Past the opening screens the ballot's log is open.
  ASSERT_NO_FATAL_FAILURE(ReachTheMenu(door));
  door.OperatorTypes(xterm::kF5);
  ASSERT_TRUE(door.WaitForCaller("I'm back. Thanks for waiting!"));

  std::istringstream listing(dir.Read("fds"));
  std::vector<std::string> numbers;
  std::string number;
  std::string target;
  while (listing >> number >> target) {
    numbers.push_back(number);
    EXPECT_TRUE(target == "/dev/tty" || target.starts_with("/dev/pts/"))
        << "descriptor " << number << " is " << target;
  }
  EXPECT_EQ(numbers, (std::vector<std::string>{"0", "1", "2"})) << dir.Read("fds");
  // The first key continues; the menu takes the next.
  door.CallerTypes("\rq\r");
  ASSERT_TRUE(door.WaitForCaller("Thank you for using"));
  EXPECT_EQ(door.Exit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Lines, ShellDescriptors,
                         ::testing::Values(HostLine::kSerialPty, HostLine::kLoopback),
                         [](const auto& info) {
                           return info.param == HostLine::kLoopback ? "TcpSocket"
                                                                    : "PseudoTerminal";
                         });

}  // namespace
}  // namespace tarvo::testing
