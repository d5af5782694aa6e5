// DOOR32.SYS as today's hosts write it, with CR LF and with LF line ends:
// comm type 0 runs the door locally, 1 on the serial port of DOOR_COM1, 2 on
// the telnet socket whose descriptor line 2 gives, or on standard input and
// output when line 2 is 0 or -1. The file is the host's: it is never written.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <tuple>

#include "e2e/harness.h"
#include "e2e/host_road.h"

namespace tarvo::testing {
namespace {

constexpr const char* kLineEnds[] = {"\r\n", "\n"};

std::string LineEndName(const ::testing::TestParamInfo<const char*>& info) {
  return std::string(info.param) == "\n" ? "Lf" : "CrLf";
}

class Door32LocalHost : public ::testing::TestWithParam<const char*> {};

TEST_P(Door32LocalHost, CommTypeZeroIsTheOperatorAlone) {
  BallotDir dir;
  WriteDoor32Sys(dir, 0, 0, GetParam());
  const std::string door32 = dir.Read("DOOR32.SYS");
  DoorProcess door(FastRun(dir));
  ASSERT_NO_FATAL_FAILURE(ReachTheMenu(door, Side::kOperator));
  EXPECT_EQ(door.console().Text(24, 1, 22), "1 (LOCAL) Demo Caller ");
  door.OperatorTypes("q\r");
  ASSERT_TRUE(door.WaitForConsole("Thank you for using"));
  EXPECT_EQ(door.Exit(), 0);
  EXPECT_EQ(door.callerBytes(), "") << "the line is left alone";
  EXPECT_EQ(dir.Read("DOOR32.SYS"), door32);
}

INSTANTIATE_TEST_SUITE_P(LineEnds, Door32LocalHost, ::testing::ValuesIn(kLineEnds), LineEndName);

// A host that runs every door on standard input and output and writes comm
// type 0 for its telnet callers names the line with DOOR_LINE: the caller is
// served there, and the operator's bar shows the file's speed, not LOCAL.
TEST(Door32StdioHost, CommTypeZeroUnderDoorLineIsARemoteCallAtTheFilesSpeed) {
  BallotDir dir;
  WriteDoor32Sys(dir, 0, 0, "\r\n");
  DoorRun run = FastRun(dir);
  std::optional<SocketLine> socket;
  GiveLine(run, HostLine::kStdioPty, socket, 0);
  run.env.emplace_back("DOOR_LINE", "stdio");
  run.consoleBesideStdio = true;
  DoorProcess door(run);
  ASSERT_NO_FATAL_FAILURE(ReachTheMenu(door));
  EXPECT_TRUE(
      door.WaitFor([&] { return door.console().Text(24, 1, 22) == "1 (38400) Demo Caller "; },
                   "the file's speed on the bar"))
      << door.console().RowText(24);
  door.CallerTypes("q\r");
  ASSERT_TRUE(door.WaitForCaller("Thank you for using"));
  EXPECT_EQ(door.Exit(), 0);
}

struct Door32Line {
  const char* name;
  int commType;
  int handle;
  HostLine line;
};

void PrintTo(const Door32Line& line, std::ostream* out) { *out << line.name; }

constexpr Door32Line kLines[] = {
    {"SerialOnDoorCom1", 1, 1, HostLine::kSerialPty},
    {"TelnetSocket", 2, 7, HostLine::kLoopback},
    {"TelnetHandleZeroOnStandardInputAndOutput", 2, 0, HostLine::kStdioPty},
    {"TelnetHandleMinusOneOnStandardInputAndOutput", 2, -1, HostLine::kStdioPty},
};

class Door32Host : public ::testing::TestWithParam<std::tuple<Door32Line, const char*>> {};

TEST_P(Door32Host, TheCallerIsServedOnTheLineItNames) {
  const auto& [line, lineEnd] = GetParam();
  BallotDir dir;
  WriteDoor32Sys(dir, line.commType, line.handle, lineEnd);
  const std::string door32 = dir.Read("DOOR32.SYS");
  DoorRun run = FastRun(dir);
  std::optional<SocketLine> socket;
  GiveLine(run, line.line, socket, line.handle);
  DoorProcess door(run);
  ASSERT_NO_FATAL_FAILURE(ReachTheMenu(door));
  door.CallerTypes("q\r");
  ASSERT_TRUE(door.WaitForCaller("Thank you for using"));
  EXPECT_EQ(door.Exit(), 0);
  EXPECT_NE(dir.Read("tarvo.log").find("Demo Caller entered door at "), std::string::npos);
  EXPECT_EQ(dir.Read("DOOR32.SYS"), door32);
}

INSTANTIATE_TEST_SUITE_P(
    CommTypes, Door32Host,
    ::testing::Combine(::testing::ValuesIn(kLines), ::testing::ValuesIn(kLineEnds)),
    [](const ::testing::TestParamInfo<std::tuple<Door32Line, const char*>>& info) {
      return std::string(std::get<0>(info.param).name) +
             (std::string(std::get<1>(info.param)) == "\n" ? "Lf" : "CrLf");
    });

}  // namespace
}  // namespace tarvo::testing
