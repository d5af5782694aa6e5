// A cursor-position report that comes after the ANSI test's window (a slow
// terminal, a client that answers twice) never reaches an input as typed
// characters, on any line a host may give: here it arrives 3 seconds after
// the request, while the first opening screen waits for a key, which its
// "[" would otherwise be.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <optional>
#include <ostream>
#include <string>

#include "e2e/harness.h"
#include "e2e/host_road.h"

namespace tarvo::testing {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr std::string_view kRequest = "\x1b[6n";
// Past the ANSI test's window of two seconds and the line's own of two and a
// half (the door's monotonic clock keeps real time).
constexpr milliseconds kLate{3000};

struct LateLine {
  const char* name;
  HostLine line;
  const char* variable;  // names the line for the door
  const char* value;
};

void PrintTo(const LateLine& line, std::ostream* out) { *out << line.name; }

constexpr LateLine kLines[] = {
    {"SerialPty", HostLine::kSerialPty, "DOOR_COM1", nullptr},
    {"StdioPty", HostLine::kStdioPty, "DOOR_LINE", "stdio"},
    {"StdioPipes", HostLine::kStdioPipes, "DOOR_LINE", "stdio"},
    {"SocketPair", HostLine::kSocketPair, "DOOR_SOCKET_FD", "3"},
};

class LateCursorReport : public ::testing::TestWithParam<LateLine> {};

TEST_P(LateCursorReport, DoesNotEndTheOpeningScreensPrompt) {
  BallotDir dir;
  DoorRun run = FastRun(dir);
  run.callerAnswersAnsi = false;
  std::optional<SocketLine> socket;
  GiveLine(run, GetParam().line, socket, 3);
  if (GetParam().value != nullptr) run.env = {{GetParam().variable, GetParam().value}};
  DoorProcess door(run);

  // The test is answered in time, by hand.
  ASSERT_TRUE(door.WaitFor([&] { return door.callerBytes().find(kRequest) != std::string::npos; },
                           "the ANSI test"));
  const auto asked = Clock::now();
  door.CallerTypes("\x1b[1;2R");
  ASSERT_TRUE(door.WaitForCaller("Press <ENTER> to Continue"));
  ASSERT_TRUE(door.WaitFor([&] { return Clock::now() - asked >= kLate; }, "the late moment"));

  // The caller's own Enter, right after the report, ends the prompt: nothing
  // but the prompt's erasing comes before the next screen's clearing (a
  // report taken as a key would have been echoed there, and would have ended
  // the prompt itself).
  const size_t before = door.callerBytes().size();
  door.CallerTypes("\x1b[24;80R");
  door.CallerTypes("\r");
  ASSERT_TRUE(door.WaitForCaller("How it works"));
  EXPECT_EQ(door.caller().Dump().find("Enter your selection"), std::string::npos)
      << door.Describe();
  const size_t cleared = door.callerBytes().find("\x1b[2J", before);
  ASSERT_NE(cleared, std::string::npos);
  EXPECT_EQ(PlainText(door.callerBytes().substr(before, cleared - before)), "")
      << "the prompt took the report";
  door.Signal(SIGTERM);
  EXPECT_EQ(door.Exit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Lines, LateCursorReport, ::testing::ValuesIn(kLines),
                         [](const ::testing::TestParamInfo<LateLine>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace tarvo::testing
